#pragma once
// TPersistent: the class library's base of objects that can be assigned to each other and streamed as
// published properties. Portable.
#include "platform/classes/Forward.h"
#include "platform/classes/Objects.h"

class TPersistent : public TObject {
  CORVANE_CLASS(TPersistent, TObject, "Classes")
public:
  TPersistent() = default;

  // Copies Source into this object: Source's AssignTo decides what it can give. EConvertError "Cannot
  // assign a %s to a %s" when neither side knows the other, also for a nil Source.
  virtual void Assign(TPersistent* Source);
  // The path the designer and the inspector show for this object: its class name, after its owner's path
  // and a dot when it has an owner whose path is not empty.
  virtual String GetNamePath() const;

protected:
  // Assign's fallback, asked when Dest cannot take this object: copies this object into Dest, or raises
  // the assign error.
  virtual void AssignTo(TPersistent* Dest);
  // Declares the non-published data the form stream carries for this object (Filer.DefineProperty).
  virtual void DefineProperties(TFiler* Filer);
  // The object this one belongs to for GetNamePath: nullptr here.
  virtual TPersistent* GetOwner() const;
  // Raises EConvertError for Source (nil allowed) that cannot be assigned to this object.
  [[noreturn]] void AssignError(const TPersistent* Source) const;

  friend class TFiler;
  friend class TReader;
  friend class TWriter;
};
