/*
 * Compiles a unit into a memory stream and loads the program from that image, with one run of it
 * on request.
 */
#include "script/ScriptRun.h"

#include "platform/classes/Streams.h"

std::unique_ptr<TBinProg> LoadScript(const String& Source, const tobjcollect* NamedObjects, TObject* HostOwner)
{
  TMemoryStream Image;
  THalCompiler Compiler(Source, Image);
  Compiler.SetNamedObjects(NamedObjects);
  Compiler.SetHostOwner(HostOwner);
  Compiler.Compile();
  // Rewound so that the program loads from the image's first byte.
  Image.SetPosition(0);
  return std::make_unique<TBinProg>(Image);
}

std::unique_ptr<TBinProg> RunScript(const String& Source, const tobjcollect* NamedObjects, TObject* HostOwner)
{
  std::unique_ptr<TBinProg> Program = LoadScript(Source, NamedObjects, HostOwner);
  Program->Run();
  return Program;
}
