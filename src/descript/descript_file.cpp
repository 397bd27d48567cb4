#include "descript/descript_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "descript/descript_messages.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "dos/failure_reason.h"
#include "errors/run_time_error.h"

namespace telvo {
namespace {

constexpr char LowerName[] = "descript.ion";

// ---- Reading a spelling of the file

// UTF-16 by its byte-order mark, or by its NUL bytes with or without one:
// every other byte zero over the first 256 bytes (over the whole file when
// it is shorter), as text in the Latin letters is in UTF-16. Read as 8-bit
// text, such a file would be rewritten into bytes that are UTF-16 no more.
bool IsUtf16(std::string_view bytes) {
  if (bytes.size() >= 2 &&
      ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return true;
  const std::size_t n = std::min<std::size_t>(bytes.size(), 256);
  bool evenZero = n >= 2, oddZero = n >= 2;
  for (std::size_t i = 0; i < n; ++i)
    if (bytes[i] != '\0') (i % 2 ? oddZero : evenZero) = false;
  return evenZero || oddZero;
}

// The LF bytes of text, eight at a time: a byte of x is zero where text
// has an LF, and y has the high bit of exactly those bytes.
std::size_t CountLineFeeds(std::string_view text) {
  constexpr uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7FULL, LowBitOfEachByte = 0x0101010101010101ULL;
  std::size_t n = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t x = word ^ (LowBitOfEachByte * '\n');
    const uint64_t y = ~(((x & LowSevenBits) + LowSevenBits) | x | LowSevenBits);
    n += static_cast<std::size_t>(((y >> 7) * LowBitOfEachByte) >> 56);
  }
  for (; i < text.size(); ++i) n += text[i] == '\n';
  return n;
}

// False for a file of more lines than a save can hold in little memory
// (each line costs some 40 bytes on the way, a blank one too).
bool SplitLines(DescriptFileContents& file) {
  const std::string_view text = file.Image.Text();
  const std::size_t breaks = CountLineFeeds(text);
  file.Lines.reserve(std::min(breaks, DescriptLineLimit) + 1);
  TextLines lines(text, file.Detected.ByteOrderMark ? 3 : 0);
  TextLineSpan line;
  while (lines.Next(line)) {
    if (file.Lines.size() == DescriptLineLimit) return false;
    file.Lines.push_back(line);
  }
  return true;
}

DescriptFileContents ReadSpelling(const std::string& hostDir, const std::string& host) {
  using Kind = DescriptFileContents::State;
  // What each answer of the reader makes of the spelling.
  constexpr Kind KindOfAnswer[] = {Kind::Read,      Kind::Absent,   Kind::NotRegular, Kind::Unreadable,
                                   Kind::ReadError, Kind::TooLarge, Kind::Link};
  DescriptFileContents file;
  file.Host = host;
  const TextImageResult read =
      ReadTextImage(HostLocation{hostDir, host, true}, DescriptSizeLimit, file.Image);
  file.Kind = KindOfAnswer[read];
  if (read == ImageUnreadable || read == ImageReadError) file.Errno = errno;
  if (read != ImageRead) return file;
  if (IsUtf16(file.Image.All())) {
    file.Kind = DescriptFileContents::Utf16;
    file.Image.Bytes.reset();
    return file;
  }
  file.Detected = DetectTextEncoding(file.Image.Text());
  if (!SplitLines(file)) {
    file.Kind = Kind::TooLarge;
    file.Lines = {};
    file.Image.Bytes.reset();
  }
  return file;
}

// The words for a spelling that TELVO does not read ("" for one it reads,
// and for one that is not there or cannot be opened).
std::string_view NotReadWords(DescriptFileContents::State kind) {
  switch (kind) {
    case DescriptFileContents::TooLarge:
      return TooLargeText;
    case DescriptFileContents::Utf16:
      return Utf16Text;
    case DescriptFileContents::Link:
      return LinkText;
    case DescriptFileContents::NotRegular:
      return NotRegularText;
    default:
      return {};
  }
}

// Why a save may not go on from these files: the words and the errno.
SaveResult RefusalOf(const std::vector<DescriptFileContents>& files) {
  for (const DescriptFileContents& f : files) {
    if (const std::string_view words = NotReadWords(f.Kind); !words.empty()) return {false, words, 0};
    // A file that is there but cannot be read must not be replaced by a save
    // that never saw its lines.
    if (f.Kind == DescriptFileContents::Unreadable || f.Kind == DescriptFileContents::ReadError)
      return {false, WriteErrorText, f.Errno};
  }
  return {true, {}, 0};
}

}  // namespace

std::string_view DescriptFileContents::Line(std::size_t i) const {
  return Image.All().substr(Lines[i].Start, Lines[i].Size);
}

std::string_view DescriptFileContents::LineEnd(std::size_t i) const {
  return Image.All().substr(Lines[i].Start + Lines[i].Size, Lines[i].EndSize);
}

std::string_view DescriptFileContents::FirstLineEnd() const { return Lines.empty() ? "" : LineEnd(0); }

std::vector<DescriptFileContents> ReadDescriptFiles(const std::string& hostDir,
                                                    std::vector<std::string> spellings) {
  std::stable_partition(spellings.begin(), spellings.end(),
                        [](const std::string& h) { return h != LowerName; });
  std::vector<DescriptFileContents> out;
  out.reserve(spellings.size());
  for (const std::string& host : spellings) out.push_back(ReadSpelling(hostDir, host));
  return out;
}

namespace {

// What a line's head says of it before its description is looked at.
DescriptFileContents::HeadKind HeadKindOf(const DescriptLineHead& head, std::string_view raw) {
  using Contents = DescriptFileContents;
  if (head.Kind == LineNamed) return Contents::HeadUnparsed;
  if (head.Kind == LineEmpty) return Contents::HeadBlank;
  return raw == DescriptHeader ? Contents::HeadHeader : Contents::HeadComment;
}

// The reading of the list's lines: the index of its names, which entries
// have a line that names them exactly, and a line's parse in turn.
struct Attacher {
  explicit Attacher(EntryList& list)
      : List(list), Index(list), Exact(static_cast<std::size_t>(list.Count())) {}
  EntryList& List;
  EntryNameIndex Index;
  std::vector<bool> Exact;
  DescriptLine Parsed;
  // The bytes of the file in hand, where they may lend descriptions, and
  // whether the list holds them already.
  std::shared_ptr<const std::string> Lender;
  bool Held = false;

  // A description that stands in the file as TELVO holds it borrows the
  // file's bytes, which the list then keeps, instead of a copy on the heap
  // of its own; unless most of the file describes entries not listed (a
  // directory past the list's limit), when copies cost less than the file.
  void StartFile(const DescriptFileContents& file) {
    const bool lends = file.Lines.size() <= 2 * static_cast<std::size_t>(List.Count()) + 64;
    Lender = lends ? file.Image.Bytes : nullptr;
    Held = false;
  }
  void Give(FileEntry& e, std::string_view raw) {
    const std::string_view text = Parsed.Text;
    if (!Lender || !raw.ends_with(text)) {
      e.Description.AssignLaidOut(text);
      return;
    }
    e.Description.BorrowLaidOut(raw.substr(raw.size() - text.size()));
    // A short text is copied inside: the list keeps only bytes lent.
    if (e.Description.Borrows() && !Held) {
      List.Lenders.push_back(Lender);
      Held = true;
    }
  }

  // Line n of file: its head noted, and its description given to the entry
  // it names. Only a line whose name names a listed entry is parsed whole.
  void Attach(DescriptFileContents& file, std::size_t n) {
    using Contents = DescriptFileContents;
    const std::string_view raw = file.Line(n);
    const DescriptLineHead head = ReadLineHead(raw);
    Contents::HeadKind& noted = file.Heads[n];
    noted = HeadKindOf(head, raw);
    if (noted != Contents::HeadUnparsed) return;
    const EntryNameIndex::NameMatch m = Index.Match(head.Name, file.Detected.Encoding);
    if (m.Id < 0) return;
    ParseDescriptLine(raw, file.Detected.Encoding, Parsed);
    noted = Parsed.Kind == LineNamed ? Contents::HeadNamed : Contents::HeadNameOnly;
    if (Parsed.Kind != LineNamed) return;
    // A line that names the host name exactly is not undone by one that
    // only matches by the DOS rule, wherever that one stands.
    const auto k = static_cast<std::size_t>(m.Id);
    if (Exact[k] && !m.ByHost) return;
    Exact[k] = Exact[k] || m.ByHost;
    FileEntry& e = List.At(m.Id);
    Give(e, raw);
    e.NoteOrigin(Parsed.Cut);
    e.ReadFrom.File = file.ListedAs;
    e.ReadFrom.Line = static_cast<uint32_t>(n + 1);
  }
};

}  // namespace

void AttachDescriptions(EntryList& list, std::vector<DescriptFileContents>& files) {
  Attacher attacher(list);
  for (std::size_t f = 0; f < files.size(); ++f) {
    DescriptFileContents& file = files[f];
    file.ListedAs = static_cast<uint16_t>(f < 0xFFFF ? f + 1 : 0);
    file.Heads.resize(file.Lines.size());
    attacher.StartFile(file);
    for (std::size_t n = 0; n < file.Lines.size(); ++n) attacher.Attach(file, n);
  }
  list.UniqueHosts = attacher.Index.UniqueHosts();
}

DescriptFormat FormatOf(const std::vector<DescriptFileContents>& files) {
  DescriptFormat f = NewDescriptFormat();
  bool utf8 = false, cp437 = false;
  for (const DescriptFileContents& file : files) {
    if (file.Kind != DescriptFileContents::Read) continue;
    utf8 = utf8 || file.Detected.Encoding == EncodingUtf8;
    cp437 = cp437 || (file.Detected.Encoding == EncodingCp437 && file.Detected.HighBytes);
    f.ByteOrderMark = f.ByteOrderMark || file.Detected.ByteOrderMark;
  }
  // Code page 437 moves into UTF-8 without a loss; the other way would lose
  // every character that code page 437 lacks.
  if (utf8) {
    f.Encoding = EncodingUtf8;
  } else if (cp437) {
    f.Encoding = EncodingCp437;
  }
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    if (!it->FirstLineEnd().empty()) {
      f.LineEnd = it->FirstLineEnd();
      break;
    }
  }
  return f;
}

namespace {

// ---- The merge, phase 1: the names a save looks for in the files.

// What the user did to an entry in this session, and where its host name
// now is.
enum EditBits : uint8_t {
  EditRenamed = 1,
  EditChanged = 2,      // renamed, or its description changed
  EditHostChanged = 4,  // its host name now is not its HostName
  HostIsDosName = 8,    // its host name now is its Name
  HostLookedUp = 16,    // its host name now was looked up after a rename
};

// A name in the files that speaks for another than a listed entry under its
// name now. The ids a save gives names are the entries' indexes, and past
// the list's count, places in SaveNames::Claims.
struct NameClaim {
  enum Kind : uint8_t {
    OldName = 1,  // a listed entry, under the name the user renamed it from
    Gone = 2,     // an entry the user deleted or renamed away: its lines go
  } Kind = Gone;
  int Of = -1;    // the entry's index (OldName) or its place in the list's Removed (Gone)
  int Slot = -1;  // an old name's place among the old names
};

// Whether view, which most often looks at s itself, says something else.
bool Differs(std::string_view view, std::string_view s) {
  return (view.data() != s.data() || view.size() != s.size()) && view != s;
}

struct SaveNames {
  explicit SaveNames(const EntryList& list) : List(list) {}
  const EntryList& List;
  std::vector<uint8_t> Edits;                           // each entry's EditBits
  std::vector<std::pair<int, std::string>> FoundHosts;  // the host names looked up, by entry
  std::vector<NameClaim> Claims;
  std::vector<int> OldNameOf;  // the entries whose old names are claimed, by slot
  // Some entry has a name now that the scan did not list (a rename, or an
  // entry made since): only then may a line whose name named no listed
  // entry at the scan name one now.
  bool NewNames = false;
  // No two entries have the same host name now (known without a table).
  bool HostsUnique = false;

  bool Is(int i, EditBits bit) const { return (Edits[static_cast<std::size_t>(i)] & bit) != 0; }
  // Entry i's host name now.
  std::string_view HostNow(int i) const {
    const FileEntry& e = List.At(i);
    if (Is(i, HostIsDosName)) return e.Name.view();
    if (!Is(i, HostLookedUp)) return e.HostName;
    auto found = std::lower_bound(FoundHosts.begin(), FoundHosts.end(), std::pair{i, std::string()});
    return found->second;
  }
  std::string_view DosNameOf(const NameClaim& c) const {
    return c.Kind == NameClaim::OldName ? std::string_view(List.At(c.Of).ReadFrom.Name)
                                        : List.Removed[static_cast<std::size_t>(c.Of)].Name;
  }
  std::string_view HostNameOf(const NameClaim& c) const {
    return c.Kind == NameClaim::OldName ? std::string_view(List.At(c.Of).ReadFrom.Host)
                                        : List.Removed[static_cast<std::size_t>(c.Of)].Host;
  }
};

// Where the host name an entry has now is: a rename in TELVO changed it.
// One looked up anew is kept in found.
uint8_t HostNowOf(const EntryList& list, int i, bool renamed,
                  std::vector<std::pair<int, std::string>>& found) {
  const FileEntry& e = list.At(i);
  if (e.HostName.empty()) return HostIsDosName;
  if (!renamed || e.HostName == e.Name.view()) return 0;
  if (IsValidShortName(e.HostName) && UpperAsciiEquals(e.HostName, e.Name.view())) return 0;
  auto loc = LocateHost(list.Directory + std::string(e.Name.view()));
  if (!loc || !loc->Exists) return HostIsDosName;
  found.emplace_back(i, loc->Name);
  return HostLookedUp;
}

// Whether a DOS name is some entry's name now. The table of the names is
// made at the first question, which most saves never ask.
class ListedNow {
 public:
  explicit ListedNow(const EntryList& list) : list_(list) {}
  bool Has(std::string_view name) {
    if (!built_) {
      table_.Reserve(static_cast<std::size_t>(list_.Count()));
      for (int i = 0; i < list_.Count(); ++i) table_.Add(list_.At(i).Name.view(), i);
      built_ = true;
    }
    return table_.Find(name) >= 0;
  }

 private:
  const EntryList& list_;
  NameTable table_;
  bool built_ = false;
};

// The old name of a renamed entry where no entry has that name now; the
// names of the entries taken out of the list that no entry has now.
void ClaimOldNames(const EntryList& list, SaveNames& names) {
  ListedNow listed(list);
  for (int i = 0; i < list.Count(); ++i) {
    const FileEntry& e = list.At(i);
    // After a rename that changed only the case, the old line's DOS name is
    // the entry's own still: its old host name tells the line apart.
    if (names.Is(i, EditRenamed) && (e.Name.view() == e.ReadFrom.Name || !listed.Has(e.ReadFrom.Name))) {
      names.Claims.push_back({NameClaim::OldName, i, static_cast<int>(names.OldNameOf.size())});
      names.OldNameOf.push_back(i);
    }
  }
  for (std::size_t k = 0; k < list.Removed.size(); ++k)
    if (!listed.Has(list.Removed[k].Name)) names.Claims.push_back({NameClaim::Gone, static_cast<int>(k)});
}

// Every entry under its name now (its index is its id), and the names of
// ClaimOldNames.
void ClaimNames(const EntryList& list, SaveNames& names) {
  const int count = list.Count();
  names.Edits.assign(static_cast<std::size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    const FileEntry& e = list.At(i);
    const bool renamed = Renamed(e);
    uint8_t& bits = names.Edits[static_cast<std::size_t>(i)];
    bits = HostNowOf(list, i, renamed, names.FoundHosts);
    if (renamed) bits |= EditRenamed | EditChanged;
    if (!renamed && e.Description.view() != e.OriginDescription()) bits |= EditChanged;
    if (Differs(names.HostNow(i), e.HostName)) bits |= EditHostChanged;
    names.NewNames = names.NewNames || (bits & (EditRenamed | EditHostChanged)) != 0 || !e.ReadFrom.Listed;
  }
  // The entries are the listed ones less those taken out, under the names
  // they were listed with.
  names.HostsUnique = !names.NewNames && list.UniqueHosts;
  ClaimOldNames(list, names);
}

// Finds which id a line's name names. The table of the names is made at
// the first line that needs it: a save from the files the listing kept,
// with no name new since, finds most lines through what the listing found.
class ClaimIndex {
 public:
  explicit ClaimIndex(const SaveNames& names) : names_(names) {}

  // What EntryNameIndex::Match answers, asked first whether the name is the
  // host name of entry guess: a file written by a save names the entries in
  // list order, so that most lines are found without the table. (An 8-bit
  // file's name beyond ASCII is read in its code page first: the table.)
  EntryNameIndex::NameMatch Match(std::string_view name, DescriptEncoding encoding, int guess) {
    const bool guessed = guess >= 0 && guess < names_.List.Count() && name == names_.HostNow(guess) &&
                         (encoding != EncodingCp437 || IsAscii(name));
    if (guessed && names_.HostsUnique) return {guess, true};
    if (!index_) Build();
    if (guessed && index_->UniqueHosts()) return {guess, true};
    return index_->Match(name, encoding);
  }

 private:
  void Build() {
    const EntryList& list = names_.List;
    const int count = list.Count();
    // The entries under their names now: their DOS names looked up in the
    // list itself.
    index_.emplace(list, static_cast<std::size_t>(count) + names_.Claims.size());
    for (int i = 0; i < count; ++i) index_->AddHost(names_.HostNow(i), i);
    for (std::size_t k = 0; k < names_.Claims.size(); ++k) {
      const NameClaim& c = names_.Claims[k];
      index_->Add(names_.DosNameOf(c), names_.HostNameOf(c), count + static_cast<int>(k));
    }
  }

  const SaveNames& names_;
  std::optional<EntryNameIndex> index_;
};

// ---- Phase 2: index the files' lines.

struct LineRef {
  uint32_t File = 0, Line = 0;
  bool operator==(const LineRef&) const = default;
};

// The line that gives an entry its description, as the reader chooses it:
// the last that names the host name exactly, else the last.
struct Pick {
  bool Found = false, Exact = false;
  LineRef At;
  // Whether the line gives the entry the description, the substitutes and
  // the cut mark it holds now: then nothing of the entry changes.
  bool AsListed = false;
  void Offer(const Pick& line) {
    if (Found && Exact && !line.Exact) return;
    *this = line;
  }
};

// What one line is to the save.
struct LineRole {
  enum Kind : uint8_t {
    Dropped = 0,  // the header, or a line of a name gone
    Kept = 1,     // names no listed entry: stays as it is
    Current = 2,  // an entry's line under its name now
    Old = 3,      // an entry's line under its name before a rename
    Blank = 4,    // empty, or blanks only: stays as it is, where it stood
  } Kind = Dropped;
  int Entry = -1;  // for Current the entry, for Old the old name's slot
  bool Exact = false;
  bool AsListed = false;  // a Current line that says what its entry holds now
};

// What the listing noted of a line, or what its head says now.
DescriptFileContents::HeadKind KindOf(const DescriptFileContents& file, std::size_t i) {
  if (file.Heads.size() == file.Lines.size()) return file.Heads[i];
  return HeadKindOf(ReadLineHead(file.Line(i)), file.Line(i));
}

// Whether line i of file is the one that gave e its description at the
// listing (FileEntry::ReadFrom), in a file the listing read and kept.
bool GaveAtListing(const FileEntry& e, const DescriptFileContents& file, std::size_t i) {
  return file.ListedAs != 0 && e.ReadFrom.File == file.ListedAs && e.ReadFrom.Line == i + 1;
}

// The line that gave entry guess its description at the listing, where no
// entry has a name the listing did not know: the entries are the listed
// ones less those taken out, in the listed order, so that the line names
// that entry still, exactly where it named the host name then, and says
// what the entry held then. (An 8-bit file's name beyond ASCII: the table.)
std::optional<LineRole> ListedTie(const DescriptFileContents& file, std::size_t i, const SaveNames& names,
                                  std::string_view name, int guess) {
  if (names.NewNames || guess < 0 || guess >= names.List.Count()) return std::nullopt;
  if (file.Detected.Encoding == EncodingCp437 && !IsAscii(name)) return std::nullopt;
  const FileEntry& e = names.List.At(guess);
  if (!GaveAtListing(e, file, i)) return std::nullopt;
  return LineRole{LineRole::Current, guess, name == names.HostNow(guess),
                  e.Description.view() == e.OriginDescription()};
}

// The role of a line whose name names id m.Id; l holds its parse where the
// line was parsed.
LineRole RoleOf(const DescriptFileContents& file, std::size_t i, const SaveNames& names,
                EntryNameIndex::NameMatch m, const DescriptLine& l) {
  const int count = names.List.Count();
  if (m.Id >= count) {
    const NameClaim& claim = names.Claims[static_cast<std::size_t>(m.Id - count)];
    if (claim.Kind == NameClaim::OldName) return {LineRole::Old, claim.Slot, m.ByHost};
    return {};
  }
  const FileEntry& e = names.List.At(m.Id);
  const bool asListed = GaveAtListing(e, file, i) ? e.Description.view() == e.OriginDescription()
                                                  : l.Text == e.Description.view() && l.Cut == e.ReadFrom.Cut;
  return {LineRole::Current, m.Id, m.ByHost, asListed};
}

// What line i of file is to the save. A line is parsed whole only where its
// name is one the save claims, and then only when the listing did not parse
// it, or when it may say otherwise than its entry holds: the line that gave
// an unchanged entry its description says what the entry holds.
LineRole ClassifyLine(const DescriptFileContents& file, std::size_t i, const SaveNames& names,
                      ClaimIndex& claims, DescriptLine& l, int guess) {
  using Contents = DescriptFileContents;
  const Contents::HeadKind kind = KindOf(file, i);
  if (kind == Contents::HeadBlank) return {LineRole::Blank};
  if (kind == Contents::HeadHeader) return {};
  if (kind == Contents::HeadComment || kind == Contents::HeadNameOnly) return {LineRole::Kept};
  if (kind == Contents::HeadUnparsed && file.ListedAs != 0 && !names.NewNames) return {LineRole::Kept};
  const std::string_view raw = file.Line(i);
  const DescriptEncoding from = file.Detected.Encoding;
  const std::string_view name = ReadLineHead(raw).Name;
  if (kind == Contents::HeadNamed)
    if (std::optional<LineRole> tie = ListedTie(file, i, names, name, guess)) return *tie;
  const EntryNameIndex::NameMatch m = claims.Match(name, from, guess);
  if (m.Id < 0) return {LineRole::Kept};
  const bool listed = m.Id < names.List.Count();
  const bool givesEntry = listed && GaveAtListing(names.List.At(m.Id), file, i);
  const bool parse = kind == Contents::HeadUnparsed || (listed && !givesEntry);
  if (parse) ParseDescriptLine(raw, from, l);
  if (parse && l.Kind != LineNamed) return {LineRole::Kept};
  return RoleOf(file, i, names, m, l);
}

// Where a blank line goes in the new file: after the line that stood before
// it in its file, or, where that was the line of an entry the user changed,
// after that entry's new line; after the header when none stood before it.
// Lines that go (the header, a gone name's) do not count as standing there.
struct BlankPlace {
  enum Kind : uint8_t { AfterHeader = 0, AfterLine = 1, AfterEntry = 2 } Kind = AfterHeader;
  uint32_t A = 0, B = 0;  // the line's file and number, or the entry
  auto operator<=>(const BlankPlace&) const = default;
};

// Where the blank lines after a line of that role go; place for a line
// that goes.
BlankPlace PlaceAfter(const LineRole& role, LineRef at, const SaveNames& names, BlankPlace place) {
  switch (role.Kind) {
    case LineRole::Kept:
      return {BlankPlace::AfterLine, at.File, at.Line};
    case LineRole::Current:
      if (!names.Is(role.Entry, EditChanged)) return {BlankPlace::AfterLine, at.File, at.Line};
      return {BlankPlace::AfterEntry, static_cast<uint32_t>(role.Entry), 0};
    case LineRole::Old:
      return {BlankPlace::AfterEntry,
              static_cast<uint32_t>(names.OldNameOf[static_cast<std::size_t>(role.Entry)]), 0};
    default:
      return place;
  }
}

// Lines of entries under their names now: Count entries from Entry, each
// on the line after the one before, from line Line of a file, all saying
// the same of their entries (a file written by a save is a few such runs).
// A directory has at most 2^11 spellings of the file.
struct EntryLine {
  static_assert(MaxCollectionSize <= 0xFFFF);
  uint16_t Entry = 0, Count = 1;
  uint32_t Line = 0;
  uint16_t File = 0;
  bool Exact = false, AsListed = false;
  uint32_t End() const { return uint32_t{Entry} + Count; }
  // The line of entry k, one of those of the run.
  EntryLine Of(uint32_t k) const {
    return {static_cast<uint16_t>(k), 1, Line + (k - Entry), File, Exact, AsListed};
  }
  LineRef At() const { return {File, Line}; }
  bool Extends(const EntryLine& next) const {
    return next.File == File && next.Exact == Exact && next.AsListed == AsListed && next.Entry == End() &&
           next.Line == Line + Count;
  }
};

// What was found of the line that gave an entry its description at the
// listing (FileEntry::ReadFrom).
enum TieBits : uint8_t { TieFound = 1, TieExact = 2, TieAsListed = 4 };

// The files' lines by what they are to the save.
struct LineIndex {
  std::vector<LineRef> Kept;  // in the files' order
  // The blank lines by where they go, and in the files' order there.
  std::vector<std::pair<BlankPlace, LineRef>> Blanks;
  // Each entry's lines under its name now: the line that gave it its
  // description at the listing, where it names the entry still (Ties, one
  // an entry), and the others (by entry, and in the files' order there).
  std::vector<uint8_t> Ties;
  std::vector<EntryLine> Others;
  std::size_t OthersRoom = 0;          // what Others may come to, taken once its runs prove short
  std::vector<uint32_t> FileOfListed;  // a file's place among the files by its ListedAs
  std::vector<Pick> Old;               // per old name, in the order of its entry
};

void NoteEntryLine(LineIndex& index, const DescriptFileContents& file, LineRef at, const LineRole& role,
                   const EntryList& list) {
  const auto k = static_cast<std::size_t>(role.Entry);
  const FileEntry& e = list.At(role.Entry);
  if (GaveAtListing(e, file, at.Line)) {
    index.Ties[k] = TieFound | (role.Exact ? TieExact : 0) | (role.AsListed ? TieAsListed : 0);
    return;
  }
  const EntryLine line{static_cast<uint16_t>(role.Entry), 1,          at.Line,
                       static_cast<uint16_t>(at.File),    role.Exact, role.AsListed};
  if (!index.Others.empty() && index.Others.back().Extends(line)) {
    ++index.Others.back().Count;
  } else {
    index.Others.push_back(line);
    // Lines in another order than the list's are a run each.
    if (index.Others.size() == 64) index.Others.reserve(index.OthersRoom);
  }
}

// The runs by entry, each entry in one; else each line a run of its own,
// by entry and in the files' order there.
void SortOthers(std::vector<EntryLine>& others) {
  const auto apart = [](const EntryLine& a, const EntryLine& b) { return a.End() <= b.Entry; };
  if (std::adjacent_find(others.begin(), others.end(), std::not_fn(apart)) == others.end()) return;
  std::vector<EntryLine> lines;
  for (const EntryLine& run : others)
    for (uint32_t k = run.Entry; k < run.End(); ++k) lines.push_back(run.Of(k));
  const auto byEntry = [](const EntryLine& a, const EntryLine& b) { return a.Entry < b.Entry; };
  if (!std::is_sorted(lines.begin(), lines.end(), byEntry))
    std::stable_sort(lines.begin(), lines.end(), byEntry);
  others = std::move(lines);
}

void IndexFile(const DescriptFileContents& file, uint32_t f, const SaveNames& names, ClaimIndex& claims,
               LineIndex& index) {
  DescriptLine parsed;  // each line's in turn
  int guess = 0;        // the entry after the last one found
  BlankPlace place;
  for (std::size_t i = 0; i < file.Lines.size(); ++i) {
    const LineRef at{f, static_cast<uint32_t>(i)};
    const LineRole role = ClassifyLine(file, i, names, claims, parsed, guess);
    if (role.Kind == LineRole::Blank) {
      index.Blanks.emplace_back(place, at);
      continue;
    }
    place = PlaceAfter(role, at, names, place);
    if (role.Kind == LineRole::Kept) index.Kept.push_back(at);
    if (role.Kind == LineRole::Old)
      index.Old[static_cast<std::size_t>(role.Entry)].Offer({true, role.Exact, at});
    if (role.Kind != LineRole::Current) continue;
    guess = role.Entry + 1;
    NoteEntryLine(index, file, at, role, names.List);
  }
}

LineIndex IndexLines(const std::vector<DescriptFileContents>& files, const SaveNames& names) {
  LineIndex index;
  const auto n = static_cast<std::size_t>(names.List.Count());
  index.Ties.assign(n, 0);
  index.Old.resize(names.OldNameOf.size());
  // Most entries have one line; a file of many unlisted ones needs no more.
  // A line that gave its entry the description at the listing takes none,
  // nor does one that follows the line of the entry before in a run.
  std::size_t lines = 0;
  for (const DescriptFileContents& file : files) {
    if (file.ListedAs >= index.FileOfListed.size()) index.FileOfListed.resize(file.ListedAs + std::size_t{1});
    index.FileOfListed[file.ListedAs] = static_cast<uint32_t>(&file - files.data());
    if (file.ListedAs == 0 || names.NewNames) lines += file.Lines.size();
  }
  index.OthersRoom = std::min(lines, n);
  ClaimIndex claims(names);
  for (std::size_t f = 0; f < files.size(); ++f)
    IndexFile(files[f], static_cast<uint32_t>(f), names, claims, index);
  SortOthers(index.Others);
  std::stable_sort(index.Blanks.begin(), index.Blanks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return index;
}

// ---- Phase 3: compose the new text.

class Composer {
 public:
  Composer(const EntryList& list, const std::vector<DescriptFileContents>& files, const SaveNames& names,
           const LineIndex& index, const DescriptFormat& format)
      : list_(list),
        files_(files),
        names_(names),
        index_(index),
        encoding_(format.Encoding),
        lineEnd_(format.LineEnd) {}

  DescriptMerge Compose() {
    Add(DescriptHeader, {});
    KeepBlanks({});
    for (int i = 0; i < list_.Count(); ++i) {
      if (names_.Is(i, EditChanged)) {
        RewriteEntry(i);
      } else {
        KeepEntry(i);
      }
    }
    for (const LineRef& at : index_.Kept) {
      KeepLine(at);
      KeepBlanks({BlankPlace::AfterLine, at.File, at.Line});
    }
    return std::move(out_);
  }

 private:
  using Piece = DescriptMerge::Piece;
  const DescriptFileContents& FileOf(LineRef at) const { return files_[at.File]; }
  std::string_view LineOf(LineRef at) const { return FileOf(at).Line(at.Line); }
  // A line keeps its own end in a file whose lines end as the new file's
  // do; the lines of a twin that ends them otherwise take the new file's.
  bool KeepsOwnEnds(const DescriptFileContents& file) const { return file.FirstLineEnd() == lineEnd_; }
  std::string_view EndOf(LineRef at) const {
    const DescriptFileContents& file = FileOf(at);
    return KeepsOwnEnds(file) ? file.LineEnd(at.Line) : std::string_view();
  }

  // Whether a line's bytes mean the same in the new file: its file's
  // encoding is the new file's, or the line (or the whole file) is ASCII.
  bool SameInNewFile(LineRef at) const {
    const DescriptFileContents& file = FileOf(at);
    return file.Detected.Encoding == encoding_ || !file.Detected.HighBytes || IsAscii(LineOf(at));
  }

  // A line of a file as it stands, with its end where it keeps it: the
  // line after the last one kept of the same file joins its piece.
  void Keep(LineRef at) {
    const DescriptFileContents& file = FileOf(at);
    const bool own = KeepsOwnEnds(file);
    const TextLineSpan& span = file.Lines[at.Line];
    out_.Bytes += span.Size + (own && span.EndSize > 0 ? span.EndSize : lineEnd_.size());
    ++out_.LineCount;
    if (!out_.Pieces.empty()) {
      Piece& last = out_.Pieces.back();
      const TextLineSpan& before = file.Lines[at.Line > 0 ? at.Line - 1 : 0];
      const bool follows =
          !own || (before.EndSize > 0 && before.Start + before.Size + before.EndSize == span.Start);
      if (last.File == at.File && last.First + last.Count == at.Line && follows) {
        ++last.Count;
        return;
      }
    }
    out_.Pieces.push_back({at.File, at.Line, 1, 0, own});
  }
  // A line made anew, with its own end (none takes the new file's).
  void Add(std::string&& composed, std::string_view end) {
    out_.Bytes += composed.size() + (end.empty() ? lineEnd_.size() : end.size());
    ++out_.LineCount;
    composed += end;
    out_.Pieces.push_back({Piece::Made, static_cast<uint32_t>(out_.Composed.size()), 1,
                           static_cast<uint16_t>(end.size()), false});
    out_.Composed.push_back(std::move(composed));
  }
  // The bytes of the last line made, without its end.
  std::string_view LastMade() const {
    const std::string& line = out_.Composed.back();
    return std::string_view(line).substr(0, line.size() - out_.Pieces.back().EndSize);
  }

  // The blank lines that go at place, each as it is.
  void KeepBlanks(const BlankPlace& place) {
    const auto [from, to] =
        std::equal_range(index_.Blanks.begin(), index_.Blanks.end(), std::pair{place, LineRef{}},
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = from; it != to; ++it) KeepLine(it->second);
    out_.BlankLines += static_cast<int>(to - from);
  }

  // A line that names no listed entry: as it is, in the new file's encoding.
  void KeepLine(LineRef at) {
    if (SameInNewFile(at)) {
      Keep(at);
    } else {
      Add(MovedLine(LineOf(at), FileOf(at).Detected.Encoding, encoding_), EndOf(at));
    }
  }

  // Entry i's lines under its name now, in the files' order (in lines_,
  // which the next call reuses). The entries are asked in list order.
  const std::vector<EntryLine>& LinesOf(int i) {
    const auto k = static_cast<uint32_t>(i);
    const std::vector<EntryLine>& others = index_.Others;
    lines_.clear();
    while (next_ < others.size() && others[next_].End() <= k) ++next_;
    std::optional<EntryLine> tie;
    if (const uint8_t bits = index_.Ties[k]; bits & TieFound) {
      const FileEntry::Origin& from = list_.At(i).ReadFrom;
      tie = EntryLine{static_cast<uint16_t>(k),
                      1,
                      from.Line - 1,
                      static_cast<uint16_t>(index_.FileOfListed[from.File]),
                      (bits & TieExact) != 0,
                      (bits & TieAsListed) != 0};
    }
    for (std::size_t j = next_; j < others.size() && others[j].Entry <= k; ++j) {
      const EntryLine l = others[j].Of(k);
      if (tie && (tie->File < l.File || (tie->File == l.File && tie->Line < l.Line))) {
        lines_.push_back(*tie);
        tie.reset();
      }
      lines_.push_back(l);
    }
    if (tie) lines_.push_back(*tie);
    return lines_;
  }

  static Pick PickOf(const std::vector<EntryLine>& lines) {
    Pick pick;
    for (const EntryLine& l : lines) pick.Offer({true, l.Exact, l.At(), l.AsListed});
    return pick;
  }

  EntryLineParts PartsOf(int i, const Pick& previous) const {
    const FileEntry& e = list_.At(i);
    EntryLineParts parts{.DosName = e.Name.view(),
                         .HostName = names_.HostNow(i),
                         .Description = e.Description.view(),
                         .DescriptionChanged = true,
                         .Renamed = names_.Is(i, EditRenamed),
                         .Previous = std::nullopt,
                         .PreviousEncoding = EncodingCp437};
    if (previous.Found) {
      parts.Previous = LineOf(previous.At);
      parts.PreviousEncoding = FileOf(previous.At).Detected.Encoding;
    }
    return parts;
  }

  // What the entry is after the save, noted where the save changes it.
  void Settle(int i, std::string text, bool cut = false) {
    const FileEntry& e = list_.At(i);
    DescriptMerge::EntryAfter after{.Entry = i, .Host = {}, .Description = {}, .Cut = cut};
    if (names_.Is(i, EditHostChanged)) after.Host = std::string(names_.HostNow(i));
    if (text != e.Description.view()) after.Description = std::move(text);
    out_.Changes.push_back(std::move(after));
  }

  // An entry the user did not change: every line the files have for it,
  // byte for byte, and the description the reader takes from them.
  void KeepEntry(int i) {
    const std::vector<EntryLine>& lines = LinesOf(i);
    const Pick pick = PickOf(lines);
    if (!pick.Found) {
      // No line on disk (any more): no description.
      if (!list_.At(i).Description.view().empty() || names_.Is(i, EditHostChanged)) Settle(i, {});
      return;
    }
    // The winning line moved into the other encoding gives what it gives there.
    std::optional<std::string_view> moved;
    for (const EntryLine& l : lines) {
      const LineRef at = l.At();
      if (SameInNewFile(at)) {
        Keep(at);
      } else {
        EntryLineParts parts = PartsOf(i, Pick{true, false, at});
        parts.DescriptionChanged = false;
        Add(ComposeEntryLine(parts, encoding_), EndOf(at));
        if (at == pick.At) moved = LastMade();
      }
      ++out_.EntryLines;
      KeepBlanks({BlankPlace::AfterLine, at.File, at.Line});
    }
    // Most often the line says what the entry holds already.
    if (pick.AsListed && !names_.Is(i, EditHostChanged) && !moved) return;
    DescriptLine winner = moved ? ParseDescriptLine(*moved, encoding_)
                                : ParseDescriptLine(LineOf(pick.At), FileOf(pick.At).Detected.Encoding);
    Settle(i, std::move(winner.Text), winner.Cut);
  }

  // The line an entry's old name had, after a rename.
  Pick OldLineOf(int i) const {
    const std::vector<int>& of = names_.OldNameOf;
    auto slot = std::lower_bound(of.begin(), of.end(), i);
    return slot != of.end() && *slot == i ? index_.Old[static_cast<std::size_t>(slot - of.begin())] : Pick{};
  }

  // An entry the user changed or renamed: one line, from the line that gave
  // it its description (under its old name after a rename), and none else.
  void RewriteEntry(int i) {
    const FileEntry& e = list_.At(i);
    const Pick pick = names_.Is(i, EditRenamed) ? OldLineOf(i) : PickOf(LinesOf(i));
    EntryLineParts parts = PartsOf(i, pick);
    // The user's text wins over whatever the file says now; a renamed entry
    // whose old line is gone from the disk has only its text.
    parts.DescriptionChanged = e.Description.view() != e.OriginDescription() || !pick.Found;
    const bool emptied = parts.DescriptionChanged && e.Description.empty();
    std::string line = emptied ? std::string() : ComposeEntryLine(parts, encoding_);
    // The entry shows what the file gives back: a UTF-8 file drops the
    // blanks that start a description, an 8-bit one what its code page lacks.
    DescriptLine written = ParseDescriptLine(line, encoding_);
    if (written.Kind == LineNamed) {
      Add(std::move(line), {});
      ++out_.EntryLines;
    }
    KeepBlanks({BlankPlace::AfterEntry, static_cast<uint32_t>(i), 0});
    Settle(i, std::move(written.Text), written.Cut);
  }

  const EntryList& list_;
  const std::vector<DescriptFileContents>& files_;
  const SaveNames& names_;
  const LineIndex& index_;
  const DescriptEncoding encoding_;
  const std::string_view lineEnd_;
  std::vector<EntryLine> lines_;  // LinesOf's
  std::size_t next_ = 0;          // LinesOf's place in index_.Others
  DescriptMerge out_;
};

}  // namespace

DescriptMerge MergeDescriptLines(const EntryList& list, const std::vector<DescriptFileContents>& onDisk,
                                 const DescriptFormat& format) {
  SaveNames names(list);
  ClaimNames(list, names);
  // Each phase's tables go as soon as the next is done with them: the
  // table of the names with the index of the lines, the index with the
  // composition.
  const LineIndex index = IndexLines(onDisk, names);
  return Composer(list, onDisk, names, index, format).Compose();
}

void ForEachMergedLine(const DescriptMerge& merge, const std::vector<DescriptFileContents>& files,
                       const std::function<void(std::string_view, std::string_view)>& visit) {
  for (const DescriptMerge::Piece& p : merge.Pieces) {
    if (p.File == DescriptMerge::Piece::Made) {
      const std::string_view line = merge.Composed[p.First];
      visit(line.substr(0, line.size() - p.EndSize), line.substr(line.size() - p.EndSize));
      continue;
    }
    const DescriptFileContents& file = files[p.File];
    for (uint32_t n = p.First; n < p.First + p.Count; ++n)
      visit(file.Line(n), p.OwnEnds ? file.LineEnd(n) : std::string_view());
  }
}

std::string_view ReadDescriptions(EntryList& list) {
  list.Removed.clear();
  // The scan has just read the directory.
  std::vector<std::string> spellings = FindCaseTwins(list.Directory + DescriptFileName);
  list.DescriptHosts = spellings;
  auto hostDir = HostDirectory(list.Directory);
  if (!hostDir) return {};
  std::vector<DescriptFileContents> files = ReadDescriptFiles(*hostDir, std::move(spellings));
  // A damaged disk under the listing ends the program through the error
  // report (a save, which has the user's work to keep, fails instead).
  for (const DescriptFileContents& file : files)
    if (file.Kind == DescriptFileContents::ReadError) RunError(ErrorDiskRead);
  list.Encoding = FormatOf(files).Encoding;
  AttachDescriptions(list, files);
  // A file that cannot be opened is one without lines, as on DOS; one that
  // TELVO does not read says so.
  std::string_view words;
  for (const DescriptFileContents& file : files)
    if (words.empty()) words = NotReadWords(file.Kind);
  list.Snapshot = std::make_shared<DescriptSnapshot>(DescriptSnapshot{std::move(files)});
  return words;
}

namespace {

// ---- Phase 4: write.

// The spellings a save reads: those the scan or the last save found, and
// the two plain ones, whether found or not. A twin in another spelling that
// appeared since is left for the next scan: it is neither read, written nor
// removed.
std::vector<std::string> SaveSpellings(const EntryList& list) {
  std::vector<std::string> spellings = list.DescriptHosts.value_or(std::vector<std::string>{});
  for (const char* plain : {DescriptFileName, LowerName})
    if (std::find(spellings.begin(), spellings.end(), plain) == spellings.end())
      spellings.emplace_back(plain);
  return spellings;
}

// The files are still as the save read them: another program's write in
// between, or a spelling that came or went, would be lost.
bool StillAsRead(const std::string& hostDir, const std::vector<DescriptFileContents>& files) {
  for (const DescriptFileContents& f : files) {
    const std::string path = JoinHost(hostDir, f.Host);
    if (HostPathExists(path) != f.Present()) return false;
    if (f.Kind == DescriptFileContents::Read && StampOfHostFile(path) != f.Image.Stamp) return false;
  }
  return true;
}

// Which name the save writes, and which it removes.
struct Replacement {
  std::string Target;
  std::vector<std::string> Removed;  // the other spellings whose lines the new file takes
  std::vector<std::string> After;    // the spellings there after the save
};

Replacement PlanReplacement(const std::vector<DescriptFileContents>& files, bool writing) {
  Replacement plan;
  std::vector<std::string> present;
  for (const DescriptFileContents& f : files)
    if (f.Present()) present.push_back(f.Host);
  // One file remains: an upper-case DESCRIPT.ION alone keeps its name; any
  // other spelling, and several, become the lower-case descript.ion.
  plan.Target = present.size() == 1 && present[0] == DescriptFileName ? DescriptFileName : LowerName;
  for (const DescriptFileContents& f : files) {
    const bool target = f.Host == plan.Target;
    // Nothing to keep: the target goes as well, whatever is there.
    const bool goes = f.Kind == DescriptFileContents::Read || (target && f.Present());
    if (goes && (!target || !writing)) {
      plan.Removed.push_back(f.Host);
    } else if (f.Present() && !target) {
      plan.After.push_back(f.Host);
    }
  }
  if (writing) plan.After.push_back(plan.Target);
  return plan;
}

SaveResult Failed(int error) { return {false, WriteErrorText, error}; }

// In a sticky directory (/tmp) another user's spelling is theirs: a save
// that would merge it with another into one file, removing it or taking its
// name, stops before anything changes, whoever saves (root too, whom the
// system would let). A lone file of another user's is replaced as any is.
SaveResult MayMergeTwins(const std::string& hostDir, const std::vector<DescriptFileContents>& files) {
  const auto present = std::count_if(files.begin(), files.end(), [](const auto& f) { return f.Present(); });
  if (present < 2) return {true, {}, 0};
  for (const DescriptFileContents& f : files)
    if (f.Kind == DescriptFileContents::Read && IsOthersInStickyDirectory(hostDir, f.Image.Owner))
      return Failed(EPERM);
  return {true, {}, 0};
}

// Before anything changes: the save may remove each name it removes.
SaveResult MayRemoveAll(const std::string& hostDir, const Replacement& plan) {
  for (const std::string& host : plan.Removed)
    if (!MayRemoveTextFile(HostLocation{hostDir, host, true})) return Failed(errno);
  return {true, {}, 0};
}

SaveResult RemoveAll(const std::string& hostDir, const std::vector<std::string>& hosts) {
  SaveResult result{true, {}, 0};
  for (const std::string& host : hosts)
    if (!RemoveTextFile(HostLocation{hostDir, host, true}) && result.Saved) result = Failed(errno);
  return result;
}

// The file whose mode and owner the new one takes (as CreateTextForWriting
// opened it) is the one the save read under that name, or there was none.
bool TakesFactsOfWhatWasRead(const TextFile& f, const std::vector<DescriptFileContents>& files,
                             const std::string& target) {
  for (const DescriptFileContents& file : files)
    if (file.Host == target && file.Kind == DescriptFileContents::Read)
      return TargetStamp(f) == file.Image.Stamp;
  return !TargetStamp(f).Exists;
}

// A piece of the merge. Lines that follow each other in a file's buffer,
// each with its own end, go out as one piece: after one edit, the file is a
// few writes.
void WritePiece(TextFile& f, const DescriptMerge& merge, const DescriptMerge::Piece& piece,
                const std::vector<DescriptFileContents>& files, std::string_view lineEnd) {
  if (piece.File == DescriptMerge::Piece::Made) {
    WriteText(f, merge.Composed[piece.First]);
    if (piece.EndSize == 0) WriteText(f, lineEnd);
    return;
  }
  const DescriptFileContents& file = files[piece.File];
  if (piece.OwnEnds) {
    const TextLineSpan& first = file.Lines[piece.First];
    const TextLineSpan& last = file.Lines[piece.First + piece.Count - 1];
    WriteText(f, file.Image.All().substr(first.Start, last.Start + last.Size + last.EndSize - first.Start));
    if (last.EndSize == 0) WriteText(f, lineEnd);
    return;
  }
  for (uint32_t n = piece.First; n < piece.First + piece.Count; ++n) {
    WriteText(f, file.Line(n));
    WriteText(f, lineEnd);
  }
}

SaveResult WriteMerged(const std::string& hostDir, const Replacement& plan,
                       const std::vector<DescriptFileContents>& files, const DescriptMerge& merge,
                       const DescriptFormat& format) {
  TextFile f;
  if (!CreateTextForWriting(f, HostLocation{hostDir, plan.Target, false})) return Failed(TextError(f));
  if (!TakesFactsOfWhatWasRead(f, files, plan.Target)) return Failed(0);
  CheckBeforeReplace(f, [&hostDir, &files] { return StillAsRead(hostDir, files); });
  for (const DescriptFileContents& file : files) {
    if (file.Kind != DescriptFileContents::Read) continue;
    // The lines of another user's file make the new file the saver's; those
    // of the other spellings are no more open to others than they were.
    ShareOwnerOnClose(f, file.Image.Owner, file.Image.Group);
    if (file.Host != plan.Target) LimitModeOnClose(f, file.Image.Mode);
  }
  if (format.ByteOrderMark) WriteText(f, Utf8ByteOrderMark);
  for (const DescriptMerge::Piece& piece : merge.Pieces) WritePiece(f, merge, piece, files, format.LineEnd);
  // Bytes after a 0x1A are no lines of TELVO's; they go back as they were.
  for (const DescriptFileContents& file : files) WriteText(f, file.Image.PastEndMark());
  SetAttrOnClose(f, AttrHidden | AttrArchive);
  if (!CloseText(f)) return Failed(TextError(f));
  return {true, {}, 0};
}

// Whether TELVO would read the file the merge makes: no more bytes than
// DescriptSizeLimit and no more lines than DescriptLineLimit. A save that
// wrote more would leave the directory without descriptions at the next
// listing.
bool WithinReadLimits(const DescriptMerge& merge, const std::vector<DescriptFileContents>& files,
                      const DescriptFormat& format) {
  if (merge.LineCount > DescriptLineLimit) return false;
  std::size_t bytes = (format.ByteOrderMark ? sizeof Utf8ByteOrderMark - 1 : 0) + merge.Bytes;
  for (const DescriptFileContents& file : files) bytes += file.Image.PastEndMark().size();
  return bytes <= DescriptSizeLimit;
}

// Nothing but the header and blank lines: no file is left.
bool HoldsNothing(const DescriptMerge& merge, const std::vector<DescriptFileContents>& files) {
  if (merge.LineCount > static_cast<std::size_t>(merge.BlankLines) + 1) return false;
  for (const DescriptFileContents& file : files)
    if (!file.Image.PastEndMark().empty()) return false;
  return true;
}

// The list now shows what the file holds.
void TakeMerge(EntryList& list, DescriptMerge& merge) {
  for (DescriptMerge::EntryAfter& after : merge.Changes) {
    FileEntry& e = list.At(after.Entry);
    // A host name that changes may be another entry's (whose file went).
    if (after.Host || Renamed(e)) list.UniqueHosts = false;
    if (after.Description) e.Description = *after.Description;
    if (after.Host) e.HostName = std::move(*after.Host);
    e.NoteOrigin(after.Cut);
  }
  // The lines of the entries taken out are gone with this save; every
  // renamed entry was among the changes.
  list.Removed.clear();
}

struct Attempt {
  SaveResult Result;
  bool Retry = false;  // the files changed under the save: it may start again
};

// The files a save starts from, as they are on disk now: those the listing
// read and that are still as it read them come from its snapshot, which the
// save uses up; the others are read.
std::vector<DescriptFileContents> FilesForSave(EntryList& list, const std::string& hostDir) {
  std::vector<std::string> spellings = SaveSpellings(list);
  std::stable_partition(spellings.begin(), spellings.end(),
                        [](const std::string& h) { return h != LowerName; });
  std::shared_ptr<DescriptSnapshot> snapshot = std::move(list.Snapshot);
  std::vector<DescriptFileContents> out;
  out.reserve(spellings.size());
  for (const std::string& host : spellings) {
    auto kept = snapshot ? std::find_if(snapshot->Files.begin(), snapshot->Files.end(),
                                        [&](const DescriptFileContents& f) { return f.Host == host; })
                         : std::vector<DescriptFileContents>::iterator{};
    const bool same = snapshot && kept != snapshot->Files.end() && kept->Kind == DescriptFileContents::Read &&
                      StampOfHostFile(JoinHost(hostDir, host)) == kept->Image.Stamp;
    out.push_back(same ? std::move(*kept) : ReadSpelling(hostDir, host));
  }
  return out;
}

Attempt SaveOnce(EntryList& list, const std::string& hostDir) {
  // The save starts from the files as they are now: what another program
  // wrote since the scan stays, but for the entries the user changed here.
  const std::vector<DescriptFileContents> files = FilesForSave(list, hostDir);
  if (SaveResult refused = RefusalOf(files); !refused.Saved) return {refused};
  if (SaveResult barred = MayMergeTwins(hostDir, files); !barred.Saved) return {barred};
  const DescriptFormat format = FormatOf(files);
  list.Encoding = format.Encoding;
  DescriptMerge merge = MergeDescriptLines(list, files, format);
  const bool writing = !HoldsNothing(merge, files);
  if (writing && !WithinReadLimits(merge, files, format)) return {{false, TooLargeText, 0}};
  const Replacement plan = PlanReplacement(files, writing);
  if (SaveResult barred = MayRemoveAll(hostDir, plan); !barred.Saved) return {barred};
  if (writing) {
    if (SaveResult written = WriteMerged(hostDir, plan, files, merge, format); !written.Saved)
      return {written, !StillAsRead(hostDir, files)};
  } else if (!StillAsRead(hostDir, files)) {
    return {Failed(0), true};
  }
  // Only now, with their lines in the new file, do the other spellings go.
  SaveResult removed = RemoveAll(hostDir, plan.Removed);
  list.DescriptHosts = plan.After;
  if (!removed.Saved) return {removed};
  TakeMerge(list, merge);
  return {{true, {}, 0}};
}

}  // namespace

bool HoldsOnlyThePlaceholder(const EntryList& list) {
  return list.Count() > 0 && list.At(0).Name.view() == PlaceholderName;
}

SaveResult WriteDescriptionFile(EntryList& list) {
  if (HoldsOnlyThePlaceholder(list)) return {true, {}, 0};
  // A file that another program keeps writing makes the save start again
  // from what it wrote, a few times; then the save fails and may be retried.
  Attempt attempt{Failed(0)};
  for (int n = 0; n < 3; ++n) {
    auto hostDir = HostDirectory(list.Directory);
    if (!hostDir) return Failed(ENOENT);
    attempt = SaveOnce(list, *hostDir);
    if (!attempt.Retry) break;
  }
  return attempt.Result;
}

}  // namespace telvo
