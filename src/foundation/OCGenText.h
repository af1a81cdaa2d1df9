#pragma once
// OCGen's unit texts: the script unit of a new or an existing form. Portable.
#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"

// The unit of a new form numbered N: "unitN" declaring TFormN and FormN. CR LF line breaks.
String NewFormUnitText(const String& N);
// The unit UnitName for an existing form: the default units and the unit of each named component's class
// in its uses clause, a field for each named component, the form's class and variable. CR LF line breaks.
String GenerateFormUnit(TComponent* Form, const String& UnitName);
// The class-library unit declaring Obj's class ('' for nil).
String ClassUnitName(const TObject* Obj);
