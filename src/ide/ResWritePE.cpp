#include "ide/ResWritePE.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "foundation/occonst.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysGuid.h"

namespace ResWritePE {

EResourceFile::EResourceFile(const String& Message, Cardinal ACode)
  : Exception(Message + Format(occonst::LoadStr(occonst::SErrorCode), {Integer(ACode)})), Code(ACode)
{
}

namespace {

constexpr Word DosSignature = 0x5A4D;        // "MZ"
constexpr Cardinal NtSignature = 0x00004550;  // "PE\0\0"
constexpr Word Pe32Magic = 0x10B, Pe32PlusMagic = 0x20B;
constexpr Cardinal ResourceDirectory = 2, CertificateDirectory = 4;
constexpr std::size_t SectionHeaderSize = 40, DirectoryHeaderSize = 16, EntrySize = 8, DataEntrySize = 16;
constexpr Cardinal HighBit = 0x80000000u;

[[noreturn]] void BadFormat() { throw EResourceFile(occonst::LoadStr(occonst::SInvalidFileFormat), ErrorBadExeFormat); }

// A refusal of our rewrite for a file outside what it serves: a clear reason, the bad-format code.
[[noreturn]] void Refuse(const char* Why)
{
  throw EResourceFile(Format("Can't rewrite the resources of this file: %s", {String(Why)}), ErrorBadExeFormat);
}

void WriteLE32(Byte* P, Cardinal V)
{
  for (int I = 0; I < 4; ++I) P[I] = Byte(V >> (8 * I));
}

Cardinal AlignUp(Cardinal V, Cardinal Alignment)
{
  const UInt64 R = (UInt64(V) + Alignment - 1) / Alignment * Alignment;
  if (R > 0xFFFFFFFFu) BadFormat();
  return Cardinal(R);
}

bool PowerOfTwo(Cardinal V) { return V != 0 && (V & (V - 1)) == 0; }

struct TSection {
  Cardinal VirtualSize, VirtualAddress, RawSize, RawPointer;
};

// The headers as far as our reader and rewrite use them.
struct TLayout {
  std::size_t Optional = 0;          // file offset of the optional header
  std::size_t SizeOfImageField = 0, CheckSumField = 0, Directories = 0;
  Cardinal DirectoryCount = 0;
  Cardinal SectionAlignment = 0, FileAlignment = 0;
  std::size_t SectionTable = 0;
  Cardinal SymbolTable = 0;
  std::vector<TSection> Sections;
  Cardinal ResourceRva = 0, ResourceSize = 0;
  Integer ResourceSection = -1;
  Cardinal Root = 0;   // the root directory's offset in the resource section
  Cardinal Limit = 0;  // the resource section's bytes in the file
};

// A 32-bit field of the resource directory holding a place: a root-relative offset or an RVA.
struct TRef {
  Cardinal Field;   // the field's offset in the resource section
  Cardinal Target;  // the place it names, as an offset in the resource section
  bool IsRva;
  Cardinal Flag;    // the high bit it carries (root-relative offsets)
};

// One structure of the directory (table, name, data entry) or one resource's data, in section offsets.
enum class TKind { Table, Entries, Name, DataEntry, Data };
struct TExtent {
  Cardinal Start, End;
  TKind Kind = TKind::Data;
};

struct TDirectory {
  TLayout Layout;
  std::vector<TResource> Resources;
  std::vector<Cardinal> DataEntries;  // per resource: its data entry's offset in the section
  std::vector<TRef> Refs;
  std::vector<TExtent> Structures;
};

TLayout ReadLayout(const Byte* Data, std::size_t Size)
{
  TLayout L;
  if (Size < 64 || ReadLE16(Data) != DosSignature) BadFormat();
  const std::size_t Nt = ReadLE32(Data + 60);
  if (Nt > Size || Size - Nt < 24 || ReadLE32(Data + Nt) != NtSignature) BadFormat();
  const Word SectionCount = ReadLE16(Data + Nt + 6);
  L.SymbolTable = ReadLE32(Data + Nt + 12);
  const Word OptionalSize = ReadLE16(Data + Nt + 20);
  L.Optional = Nt + 24;
  if (Size - L.Optional < OptionalSize || OptionalSize < 2) BadFormat();
  const Word Magic = ReadLE16(Data + L.Optional);
  std::size_t CountField;
  if (Magic == Pe32Magic) CountField = 92;
  else if (Magic == Pe32PlusMagic) CountField = 108;
  else BadFormat();
  if (OptionalSize < CountField + 4) BadFormat();
  L.SectionAlignment = ReadLE32(Data + L.Optional + 32);
  L.FileAlignment = ReadLE32(Data + L.Optional + 36);
  L.SizeOfImageField = L.Optional + 56;
  L.CheckSumField = L.Optional + 64;
  L.DirectoryCount = ReadLE32(Data + L.Optional + CountField);
  L.Directories = L.Optional + CountField + 4;
  if (L.DirectoryCount > (OptionalSize - CountField - 4) / 8) BadFormat();
  L.SectionTable = L.Optional + OptionalSize;
  if ((Size - L.SectionTable) / SectionHeaderSize < SectionCount) BadFormat();
  for (Word I = 0; I < SectionCount; ++I) {
    const Byte* S = Data + L.SectionTable + I * SectionHeaderSize;
    L.Sections.push_back({ReadLE32(S + 8), ReadLE32(S + 12), ReadLE32(S + 16), ReadLE32(S + 20)});
  }
  if (L.DirectoryCount <= ResourceDirectory) return L;
  L.ResourceRva = ReadLE32(Data + L.Directories + ResourceDirectory * 8);
  L.ResourceSize = ReadLE32(Data + L.Directories + ResourceDirectory * 8 + 4);
  if (L.ResourceRva == 0 && L.ResourceSize == 0) return L;
  for (std::size_t I = 0; I < L.Sections.size(); ++I) {
    const TSection& S = L.Sections[I];
    const UInt64 Extent = std::max(S.VirtualSize, S.RawSize);
    if (L.ResourceRva >= S.VirtualAddress && L.ResourceRva - S.VirtualAddress < Extent) {
      L.ResourceSection = Integer(I);
      break;
    }
  }
  if (L.ResourceSection < 0) BadFormat();
  const TSection& R = L.Sections[L.ResourceSection];
  // The section's raw data all in the file: a file cut inside its resources is refused here.
  if (UInt64(R.RawPointer) + R.RawSize > Size) BadFormat();
  L.Root = L.ResourceRva - R.VirtualAddress;
  L.Limit = R.RawSize;
  if (L.Root >= L.Limit) BadFormat();
  return L;
}

// The directory walk: exactly three levels, each table and name inside the section, no table twice.
class TWalker {
public:
  TWalker(const Byte* Data, std::size_t Size, TDirectory& Dir)
    : FSize(Size), FDir(Dir), FLayout(Dir.Layout),
      FSection(Data + Dir.Layout.Sections[Dir.Layout.ResourceSection].RawPointer)
  {
  }

  void Walk()
  {
    Table(0, 0, TResKey());
    // Two entries of one key (names that read the same): no linker makes them, and which one a reader finds
    // is anybody's guess.
    std::vector<WideString> Keys;
    for (const TResource& R : FDir.Resources) {
      WideString K;
      for (const TResId* Id : {&R.Key.Type, &R.Key.Name}) {
        K += Id->IsString ? u'S' : u'N';
        K += Id->IsString ? Id->Name : WideString(1, char16_t(Id->Id));
        K += char16_t(0);
      }
      K += char16_t(R.Key.Language);
      Keys.push_back(std::move(K));
    }
    std::sort(Keys.begin(), Keys.end());
    if (std::adjacent_find(Keys.begin(), Keys.end()) != Keys.end()) BadFormat();
  }

private:
  // Root-relative offset Offset of a structure of Length bytes: its offset in the section.
  Cardinal Place(Cardinal Offset, Cardinal Length, TKind Kind)
  {
    const UInt64 At = UInt64(FLayout.Root) + Offset;
    if (At > FLayout.Limit || FLayout.Limit - At < Length) BadFormat();
    FDir.Structures.push_back({Cardinal(At), Cardinal(At + Length), Kind});
    return Cardinal(At);
  }

  TResId EntryId(Cardinal At, bool Named, Cardinal NameField)
  {
    TResId Id;
    if (Named != ((NameField & HighBit) != 0)) BadFormat();
    if (!Named) {
      if (NameField > 0xFFFF) BadFormat();
      Id.Id = Word(NameField);
      return Id;
    }
    const Cardinal Offset = NameField & ~HighBit;
    const Cardinal S = Place(Offset, 2, TKind::Name);
    const Word Length = ReadLE16(FSection + S);
    FDir.Structures.pop_back();
    const Cardinal Chars = Place(Offset, 2 + 2 * Cardinal(Length), TKind::Name);
    Id.IsString = true;
    Id.Name.resize(Length);
    for (Word I = 0; I < Length; ++I) Id.Name[I] = char16_t(ReadLE16(FSection + Chars + 2 + 2 * I));
    FDir.Refs.push_back({At, S, false, HighBit});
    return Id;
  }

  void Table(Cardinal Offset, int Level, TResKey Key)
  {
    if (!FSeen.insert(Offset).second) BadFormat();  // a table reached twice: a cycle or shared subtree
    const Cardinal T = Place(Offset, DirectoryHeaderSize, TKind::Table);
    const Cardinal Named = ReadLE16(FSection + T + 12), Count = Named + ReadLE16(FSection + T + 14);
    Place(Offset + DirectoryHeaderSize, Count * EntrySize, TKind::Entries);
    for (Cardinal I = 0; I < Count; ++I) {
      const Cardinal E = T + DirectoryHeaderSize + I * EntrySize;
      const Cardinal NameField = ReadLE32(FSection + E), Target = ReadLE32(FSection + E + 4);
      const TResId Id = EntryId(E, I < Named, NameField);
      const bool Subdirectory = (Target & HighBit) != 0;
      if (Subdirectory != (Level < 2)) BadFormat();
      const Cardinal To = Target & ~HighBit;
      if (Level == 0) Key.Type = Id;
      else if (Level == 1) Key.Name = Id;
      else if (Id.IsString) BadFormat();  // a language is a number
      else Key.Language = Id.Id;
      if (Subdirectory) {
        Table(To, Level + 1, Key);  // checks To before the reference below is used
        FDir.Refs.push_back({E + 4, FLayout.Root + To, false, HighBit});
      } else {
        const Cardinal D = Place(To, DataEntrySize, TKind::DataEntry);
        FDir.Refs.push_back({E + 4, D, false, 0});
        Data(D, Key);
      }
    }
  }

  void Data(Cardinal Entry, const TResKey& Key)
  {
    TResource R;
    R.Key = Key;
    R.Rva = ReadLE32(FSection + Entry);
    R.Size = ReadLE32(FSection + Entry + 4);
    // The data in the file bytes of some section.
    bool Found = false;
    for (const TSection& S : FLayout.Sections) {
      if (R.Rva < S.VirtualAddress) continue;
      const UInt64 In = R.Rva - S.VirtualAddress;
      if (In + R.Size > S.RawSize || UInt64(S.RawPointer) + In + R.Size > FSize) continue;
      R.FileOffset = Cardinal(S.RawPointer + In);
      Found = true;
      break;
    }
    if (!Found) BadFormat();
    FDir.Resources.push_back(R);
    FDir.DataEntries.push_back(Entry);
  }

  std::size_t FSize;
  TDirectory& FDir;
  const TLayout& FLayout;
  const Byte* FSection;
  std::unordered_set<Cardinal> FSeen;
};

TDirectory ReadDirectory(const Byte* Data, std::size_t Size)
{
  TDirectory Dir;
  Dir.Layout = ReadLayout(Data, Size);
  if (Dir.Layout.ResourceSection >= 0) TWalker(Data, Size, Dir).Walk();
  return Dir;
}

bool Overlaps(const TExtent& A, Cardinal Start, Cardinal End) { return A.Start < End && Start < A.End; }

}  // namespace

Integer FindResource(const std::vector<TResource>& Resources, const TResKey& Key)
{
  for (std::size_t I = 0; I < Resources.size(); ++I)
    if (Resources[I].Key == Key) return Integer(I);
  return -1;
}

std::vector<TResource> ReadResources(const Byte* Data, std::size_t Size)
{
  return ReadDirectory(Data, Size).Resources;
}

Cardinal PEChecksum(const Byte* Data, std::size_t Size, std::size_t FieldOffset)
{
  // The 16-bit words are summed with their carries kept in the upper bits and folded once at the end,
  // which gives the same ones'-complement sum as folding after each word, in a loop the compiler can
  // widen. Only the words that touch the checksum field go byte by byte.
  auto At = [&](std::size_t I) -> Word { return I >= Size || (I >= FieldOffset && I < FieldOffset + 4) ? 0 : Data[I]; };
  auto Words = [&](std::size_t From, std::size_t To) {
    UInt64 Part = 0;
    for (std::size_t I = From; I < To; I += 2) Part += Word(Data[I] | Data[I + 1] << 8);
    return Part;
  };
  const std::size_t Even = Size & ~std::size_t(1);
  const std::size_t FieldFrom = std::min(FieldOffset & ~std::size_t(1), Even);
  const std::size_t FieldTo = std::max(FieldFrom, std::min((FieldOffset + 5) & ~std::size_t(1), Even));
  UInt64 Sum = Words(0, FieldFrom) + Words(FieldTo, Even);
  for (std::size_t I = FieldFrom; I < FieldTo; I += 2) Sum += Word(At(I) | At(I + 1) << 8);
  if (Size & 1) Sum += At(Size - 1);
  while (Sum > 0xFFFF) Sum = (Sum & 0xFFFF) + (Sum >> 16);
  return Cardinal(Sum + Size);
}

std::vector<Byte> RewriteResource(const Byte* Data, std::size_t Size, const TResKey& Key, const Byte* NewData,
                                  std::size_t NewSize)
{
  std::vector<Byte> File(Data, Data + Size);
  RewriteResourceInPlace(File, Key, NewData, NewSize);
  return File;
}

void RewriteResourceInPlace(std::vector<Byte>& File, const TResKey& Key, const Byte* NewData, std::size_t NewSize)
{
  const Byte* Data = File.data();
  const std::size_t Size = File.size();
  const TDirectory Dir = ReadDirectory(Data, Size);
  const TLayout& L = Dir.Layout;
  if (L.ResourceSection < 0) throw EResourceFile(occonst::LoadStr(occonst::SNoResources), ErrorResourceNotFound);
  const Integer Index = FindResource(Dir.Resources, Key);
  if (Index < 0) throw EResourceFile(occonst::LoadStr(occonst::SResourceNotFound), ErrorResourceNotFound);
  if (NewSize > 0x40000000u) Refuse("the new data is too large");
  if (!PowerOfTwo(L.FileAlignment) || !PowerOfTwo(L.SectionAlignment) || L.SectionAlignment < L.FileAlignment)
    BadFormat();

  // What our rewrite serves: the resource section last in the file and in memory, nothing after it, all
  // resource data in it.
  const TSection& Sec = L.Sections[L.ResourceSection];
  for (std::size_t I = 0; I < L.Sections.size(); ++I) {
    if (Integer(I) == L.ResourceSection) continue;
    const TSection& S = L.Sections[I];
    if (S.VirtualAddress >= Sec.VirtualAddress || (S.RawSize != 0 && S.RawPointer >= Sec.RawPointer))
      Refuse("its resource section is not the last section");
  }
  if (UInt64(Sec.RawPointer) + Sec.RawSize != Size) Refuse("data follows its resource section");
  if (L.SymbolTable != 0) Refuse("it carries a symbol table after its sections");
  if (L.DirectoryCount > CertificateDirectory && ReadLE32(Data + L.Directories + CertificateDirectory * 8 + 4) != 0)
    Refuse("it is signed");
  for (const TResource& R : Dir.Resources)
    if (R.Rva < Sec.VirtualAddress || UInt64(R.Rva - Sec.VirtualAddress) + R.Size > Sec.RawSize)
      Refuse("some resource data lies outside its resource section");

  const TResource& Old = Dir.Resources[Index];
  const Cardinal O = Old.Rva - Sec.VirtualAddress, E = O + Old.Size;
  const Int64 Delta = Int64(NewSize) - Int64(Old.Size);
  for (std::size_t I = 0; I < Dir.Resources.size(); ++I) {
    const TResource& R = Dir.Resources[I];
    if (Integer(I) != Index && R.Size != 0 && Overlaps({R.Rva - Sec.VirtualAddress, R.Rva - Sec.VirtualAddress + R.Size}, O, E))
      Refuse("the resource's data is shared");
  }
  // Tables, names, data entries and data each in a place of its own (a name or data referred to twice is
  // the same place, of the same kind): a name that runs over a data entry would change when the entry moves.
  std::vector<TExtent> Extents;
  for (const TExtent& S : Dir.Structures)
    if (S.End > S.Start) Extents.push_back(S);
  for (const TResource& R : Dir.Resources)
    if (R.Size) Extents.push_back({R.Rva - Sec.VirtualAddress, R.Rva - Sec.VirtualAddress + R.Size});
  std::sort(Extents.begin(), Extents.end(),
            [](const TExtent& A, const TExtent& B) { return A.Start != B.Start ? A.Start < B.Start : A.End < B.End; });
  for (std::size_t I = 1, Last = 0; I < Extents.size(); ++I) {  // Last: the extent reaching furthest so far
    const TExtent &A = Extents[Last], &B = Extents[I];
    if (B.Start < A.End && !(A.Start == B.Start && A.End == B.End && A.Kind == B.Kind)) BadFormat();
    if (B.End > A.End) Last = I;
  }
  for (const TExtent& X : Extents)  // new data, even in place of none, goes between structures
    if (X.Start < O && O < X.End) BadFormat();

  // Every place at or after the old data's end moves by Delta; the replaced data stays where it starts.
  auto Moved = [&](Cardinal At) { return At >= E ? Cardinal(Int64(At) + Delta) : At; };
  UInt64 Used = UInt64(O) + NewSize;
  for (const TExtent& S : Dir.Structures) Used = std::max<UInt64>(Used, S.Start >= E ? S.End + Delta : S.End);
  for (std::size_t I = 0; I < Dir.Resources.size(); ++I) {
    if (Integer(I) == Index) continue;
    const Cardinal Start = Dir.Resources[I].Rva - Sec.VirtualAddress, End = Start + Dir.Resources[I].Size;
    Used = std::max<UInt64>(Used, Start >= E ? End + Delta : End);
  }
  if (Used > 0x7FFFFFFFu) Refuse("the new data is too large");
  const Cardinal RawSize = AlignUp(Cardinal(Used), L.FileAlignment);
  const Int64 OldVirtual = Sec.VirtualSize + Delta;
  const Cardinal VirtualSize = Cardinal(std::max<Int64>(Int64(Used), OldVirtual));
  if (UInt64(Sec.VirtualAddress) + VirtualSize > 0xFFFFFFFFu) Refuse("the new data is too large");

  // The file up to the replaced data stays; what follows that data moves to after the new data, and the
  // section's new raw size is filled up with zeros. Nothing above has changed the file.
  const std::size_t Tail = std::min<UInt64>(Sec.RawSize - E, RawSize - (UInt64(O) + NewSize));
  const std::size_t At = std::size_t(Sec.RawPointer) + O, TailTo = At + NewSize;
  const std::size_t OutSize = std::size_t(Sec.RawPointer) + RawSize;
  File.resize(std::max({File.size(), TailTo + Tail, OutSize}));
  std::memmove(File.data() + TailTo, File.data() + At + Old.Size, Tail);
  if (NewSize) std::memcpy(File.data() + At, NewData, NewSize);
  File.resize(OutSize);
  if (TailTo + Tail < OutSize) std::memset(File.data() + TailTo + Tail, 0, OutSize - (TailTo + Tail));
  std::vector<Byte>& Out = File;
  Byte* Raw = Out.data() + Sec.RawPointer;

  for (const TRef& R : Dir.Refs) {
    Byte* Field = Raw + Moved(R.Field);
    const Cardinal To = Moved(R.Target);
    if (R.IsRva) WriteLE32(Field, Sec.VirtualAddress + To);
    else WriteLE32(Field, (To - Moved(L.Root)) | R.Flag);
  }
  for (std::size_t I = 0; I < Dir.Resources.size(); ++I) {
    Byte* Entry = Raw + Moved(Dir.DataEntries[I]);
    const Cardinal At = Dir.Resources[I].Rva - Sec.VirtualAddress;
    if (Integer(I) == Index) WriteLE32(Entry + 4, Cardinal(NewSize));
    else WriteLE32(Entry, Sec.VirtualAddress + Moved(At));
  }

  Byte* Header = Out.data() + L.SectionTable + std::size_t(L.ResourceSection) * SectionHeaderSize;
  WriteLE32(Header + 8, VirtualSize);
  WriteLE32(Header + 16, RawSize);
  WriteLE32(Out.data() + L.SizeOfImageField, AlignUp(Sec.VirtualAddress + VirtualSize, L.SectionAlignment));
  const Cardinal DirectoryEnd = L.Root + L.ResourceSize;
  Byte* Directory = Out.data() + L.Directories + ResourceDirectory * 8;
  WriteLE32(Directory, Sec.VirtualAddress + Moved(L.Root));
  if (L.Root <= O && DirectoryEnd >= E) WriteLE32(Directory + 4, Cardinal(Int64(L.ResourceSize) + Delta));
  if (ReadLE32(Out.data() + L.CheckSumField) != 0)
    WriteLE32(Out.data() + L.CheckSumField, PEChecksum(Out.data(), Out.size(), L.CheckSumField));
}

TResourceDigest DigestResources(const Byte* Data, std::size_t Size)
{
  TResourceDigest D;
  D.Resources = ReadResources(Data, Size);
  for (const TResource& R : D.Resources) D.Crcs.push_back(Crc32(0, Data + R.FileOffset, R.Size));
  return D;
}

void CheckWritten(const TResourceDigest& Before, const Byte* Written, std::size_t WrittenSize, const TResKey& Key,
                  const Byte* NewData, std::size_t NewSize)
{
  std::vector<TResource> After;
  try {
    After = ReadResources(Written, WrittenSize);
  } catch (const EResourceFile&) {
    throw EResourceFile("The written file's resources can't be read back", ErrorBadExeFormat);
  }
  auto Differs = [](const char* What) {
    throw EResourceFile(Format("The written file differs from the intended one: %s", {String(What)}),
                        ErrorBadExeFormat);
  };
  if (Before.Resources.size() != After.size()) Differs("its resources are not the same");
  bool Replaced = false;
  for (std::size_t I = 0; I < After.size(); ++I) {
    const TResource &B = Before.Resources[I], &A = After[I];
    if (!(B.Key == A.Key)) Differs("its resources are not the same");
    if (A.Key == Key) {
      Replaced = true;
      if (A.Size != NewSize || (NewSize && std::memcmp(Written + A.FileOffset, NewData, NewSize) != 0))
        Differs("the resource does not hold the new data");
    } else if (A.Size != B.Size || Crc32(0, Written + A.FileOffset, A.Size) != Before.Crcs[I]) {
      Differs("another resource changed");
    }
  }
  if (!Replaced) Differs("the resource is missing");
}

void CheckWritten(const Byte* Old, std::size_t OldSize, const Byte* Written, std::size_t WrittenSize,
                  const TResKey& Key, const Byte* NewData, std::size_t NewSize)
{
  CheckWritten(DigestResources(Old, OldSize), Written, WrittenSize, Key, NewData, NewSize);
}

}  // namespace ResWritePE
