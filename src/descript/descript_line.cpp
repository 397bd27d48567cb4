#include "descript/descript_line.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "descript/description_layout.h"
#include "dos/dos_names.h"
#include "text/code_page.h"
#include "text/unicode.h"

namespace telvo {
namespace {

constexpr std::size_t LineStarts[] = {0, 40, 80, 120, 160, 200};
constexpr char BlankMark = static_cast<char>(0xFF);
constexpr std::string_view NoBreakSpace = "\xC2\xA0";        // U+00A0: a UTF-8 file's line break
constexpr std::string_view SubstituteUtf8 = "\xE2\x96\xA0";  // U+25A0, the code page's substitute
constexpr std::size_t LineWindow = 255;
constexpr std::size_t NameRoom = 12;
constexpr std::size_t DescriptionMax = 240;
constexpr std::size_t LineWidth = DescriptionLineWidth;

// Bytes of the character at the start of s in a file of the encoding.
std::size_t CharacterLength(std::string_view s, DescriptEncoding encoding) {
  return encoding == EncodingCp437 ? 1 : NextCluster(s).Length;
}

// Bytes of the first `count` characters of s (all of s when it has fewer).
std::size_t CharactersPrefix(std::string_view s, std::size_t count, DescriptEncoding encoding) {
  // No more characters than bytes.
  if (encoding == EncodingCp437 || s.size() <= count || IsAscii(s)) return std::min(count, s.size());
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < s.size(); ++n) at += CharacterLength(s.substr(at), encoding);
  return at;
}

std::size_t CharacterCount(std::string_view s, DescriptEncoding encoding) {
  if (encoding == EncodingCp437 || IsAscii(s)) return s.size();
  std::size_t n = 0;
  for (std::size_t at = 0; at < s.size(); ++n) at += CharacterLength(s.substr(at), encoding);
  return n;
}

std::size_t EndOfText(std::string_view s) { return s.find_last_not_of(' ') + 1; }  // npos + 1 is 0

void ResetLine(DescriptLine& out) {
  out.Kind = LineEmpty;
  out.Name.clear();
  out.Quoted = false;
  out.Text.clear();
  out.Cut = false;
  out.Tail.clear();
  out.NameStart = out.NameEnd = 0;
}

// Where the name from start on is: bare up to the first blank, or between
// double quotes that a blank or the line's end follows.
struct NamePlace {
  std::string_view Name;  // without its quotes
  std::size_t End = 0;    // past the name, its quotes included
  bool Quoted = false;
};

NamePlace FindName(std::string_view raw, std::size_t start) {
  if (raw[start] == '"') {
    const std::size_t close = raw.find('"', start + 1);
    if (close != std::string_view::npos && close > start + 1 &&
        (close + 1 == raw.size() || raw[close + 1] == ' '))
      return {raw.substr(start + 1, close - start - 1), close + 1, true};
  }
  const std::size_t end = std::min(raw.find(' ', start), raw.size());
  return {raw.substr(start, end - start), end, false};
}

void ReadName(std::string_view raw, std::size_t start, DescriptLine& out) {
  const NamePlace place = FindName(raw, start);
  out.Name.assign(place.Name);
  out.Quoted = place.Quoted;
  out.NameStart = start;
  out.NameEnd = place.End;
}

// Where the description ends: at the other programs' mark, whose bytes are
// the tail. The blanks before the mark go with it, so that they come back
// when the description changes.
std::size_t SplitOffTail(std::string_view raw, DescriptLine& out) {
  const std::size_t mark = raw.find(OtherProgramsMark, out.NameEnd);
  if (mark == std::string_view::npos) return raw.size();
  std::size_t textEnd = mark;
  while (textEnd > out.NameEnd && raw[textEnd - 1] == ' ') --textEnd;
  out.Tail.assign(raw.substr(textEnd));
  return textEnd;
}

// The characters of the line's window of 255 that are left for the
// description, with at most 12 of them for the name.
std::size_t TextRoom(std::string_view raw, DescriptEncoding encoding, const DescriptLine& l) {
  const std::string_view name = raw.substr(l.NameStart, l.NameEnd - l.NameStart);
  const std::size_t before = l.NameStart + std::min(CharacterCount(name, encoding), NameRoom);
  return before < LineWindow ? LineWindow - before : 0;
}

// An 8-bit file's description: the window's characters without the blanks
// at either end, cut to 240; a 0xFF that starts one of the six lines is a
// blank, one elsewhere the character its code page shows.
void ReadEightBitText(std::string_view body, std::size_t room, DescriptLine& out) {
  std::string_view text = body.substr(0, room);
  text = text.substr(0, EndOfText(text));
  const std::size_t first = std::min(text.find_first_not_of(' '), text.size());
  std::string bytes(text.substr(first, DescriptionMax));
  out.Cut = EndOfText(body) > first + bytes.size();
  for (std::size_t p : LineStarts)
    if (p < bytes.size() && bytes[p] == BlankMark) bytes[p] = ' ';
  out.Text = TextFromFile(bytes, EncodingCp437);
}

// Whether the rest of a UTF-8 description holds only blanks and breaks.
bool OnlyBlanksAndBreaks(std::string_view rest) {
  for (std::size_t n = 0; !rest.empty(); rest.remove_prefix(n)) {
    n = NextCluster(rest).Length;
    if (rest.substr(0, n) != " " && rest.substr(0, n) != NoBreakSpace) return false;
  }
  return true;
}

// A UTF-8 file's description: the window's characters without the blanks
// at either end, laid out in the six lines, each U+00A0 a line break, as
// the Linux file managers break a comment's lines.
void ReadUtf8Text(std::string_view body, std::size_t room, DescriptLine& out) {
  const std::size_t window = CharactersPrefix(body, room, EncodingUtf8);
  std::string_view text = body.substr(0, window);
  text = text.substr(0, EndOfText(text));
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  const bool windowCut = EndOfText(body) > window;
  if (IsAscii(text)) {  // no break, one column a character
    out.Text.assign(text.substr(0, DescriptionMax));
    out.Cut = windowCut || text.size() > DescriptionMax;
    return;
  }
  LineLayout layout;
  std::size_t at = 0;
  for (TextCluster c; at < text.size(); at += c.Length) {
    c = NextCluster(text.substr(at));
    const std::string_view cluster = text.substr(at, c.Length);
    if (!(cluster == NoBreakSpace ? layout.Break() : layout.Add(cluster, c.Columns))) break;
  }
  out.Text = layout.Joined();
  out.Cut = windowCut || !OnlyBlanksAndBreaks(text.substr(at));
}

// The lines of a description up to the last that holds anything.
std::size_t LinesUsed(const DescriptionLineTexts& lines) {
  std::size_t n = lines.size();
  while (n > 0 && lines[n - 1].find_first_not_of(' ') == std::string::npos) --n;
  return n;
}

// A UTF-8 file's form of the lines, as the Linux file managers write a
// comment: each line without its trailing blanks and, when another follows,
// ended by U+00A0 (a full line too; an empty line is the break alone). The
// blanks that start the first line go: no reader would keep them.
std::string Utf8Lines(const DescriptionLineTexts& lines) {
  std::string out;
  const std::size_t used = LinesUsed(lines);
  for (std::size_t k = 0; k < used; ++k) {
    std::string_view line = lines[k];
    line = line.substr(0, EndOfText(line));
    if (k == 0) line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    out += line;
    if (k + 1 < used) out += NoBreakSpace;
  }
  return out;
}

// An 8-bit file's form: each line's bytes filled to 40 but the last, so
// that every character keeps its line; a blank that starts a line is 0xFF.
std::string EightBitLines(const DescriptionLineTexts& lines) {
  std::string out;
  const std::size_t used = LinesUsed(lines);
  for (std::size_t k = 0; k < used; ++k) {
    out += TextForFile(lines[k], EncodingCp437);
    if (k + 1 < used) out.resize((k + 1) * LineWidth, ' ');
  }
  out.erase(EndOfText(out));
  for (std::size_t p : LineStarts)
    if (p < out.size() && out[p] == ' ') out[p] = BlankMark;
  return out;
}

// Every `what` in text as a blank.
void BlankEach(std::string& text, std::string_view what) {
  if (text.find(what) == std::string::npos) return;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    out.append(text, from, at - from);
    out += ' ';
    from = at + what.size();
  }
  out.append(text, from);
  text = std::move(out);
}

// The part of an 8-bit line after its name as a UTF-8 file holds it. A
// 0xFF in the description is the blank TELVO shows for it, never U+00A0,
// which would break the line there; one that starts the description goes,
// as the blanks before a UTF-8 description do.
std::string MovedToUtf8(std::string_view part) {
  const std::size_t mark = std::min(part.find(OtherProgramsMark), part.size());
  std::string text(part.substr(0, mark));
  const std::size_t first = text.find_first_not_of(' ');
  if (first != std::string::npos && text[first] == BlankMark) text.erase(first, 1);
  std::replace(text.begin(), text.end(), BlankMark, ' ');
  return Transcode(text, EncodingCp437, EncodingUtf8) +
         Transcode(part.substr(mark), EncodingCp437, EncodingUtf8);
}

}  // namespace

DescriptLineHead ReadLineHead(std::string_view raw) {
  if (!raw.empty() && raw[0] == ';') return {LineComment, {}};
  const std::size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return {LineNamed, FindName(raw, start).Name};
}

DescriptLine ParseDescriptLine(std::string_view raw, DescriptEncoding encoding) {
  DescriptLine out;
  ParseDescriptLine(raw, encoding, out);
  return out;
}

void ParseDescriptLine(std::string_view raw, DescriptEncoding encoding, DescriptLine& out) {
  ResetLine(out);
  if (!raw.empty() && raw[0] == ';') {
    out.Kind = LineComment;
    return;
  }
  const std::size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return;
  ReadName(raw, start, out);
  const std::string_view body = raw.substr(out.NameEnd, SplitOffTail(raw, out) - out.NameEnd);
  const std::size_t room = TextRoom(raw, encoding, out);
  if (encoding == EncodingUtf8) {
    ReadUtf8Text(body, room, out);
  } else {
    ReadEightBitText(body, room, out);
  }
  if (out.Text.empty()) {
    out.Kind = LineNameOnly;
    out.Tail.clear();
    out.Cut = false;
    return;
  }
  out.Kind = LineNamed;
}

std::string AsStored(std::string_view text, DescriptEncoding encoding) {
  std::string out(text);
  // Control characters that would cut the line or the file, or hide the
  // rest of the line from TELVO, and in an 8-bit file the characters whose
  // bytes they are.
  for (char& ch : out)
    if (ch == '\r' || ch == '\n' || ch == 0x1A || ch == OtherProgramsMark) ch = ' ';
  if (IsAscii(out)) return out;
  if (encoding == EncodingUtf8) {
    BlankEach(out, NoBreakSpace);
    return out;
  }
  for (unsigned char b : {'\r', '\n', '\x1A', '\x04'}) BlankEach(out, GlyphsToUtf8(std::string(1, b)));
  return out;
}

std::string SubstituteLacking(std::string_view description) {
  DescriptionLineTexts lines = SplitLines(description);
  for (std::string& line : lines) {
    std::string out;
    for (std::size_t at = 0, n = 0; at < line.size(); at += n) {
      n = GraphemeLength(std::string_view(line).substr(at));
      const std::string_view cluster = std::string_view(line).substr(at, n);
      out += CodePageByteOf(cluster) < 0 ? SubstituteUtf8 : cluster;
    }
    line = std::move(out);
  }
  return JoinLines(lines);
}

std::string EncodeDescription(std::string_view description, DescriptEncoding encoding) {
  const DescriptionLineTexts lines = SplitLines(AsStored(description, encoding));
  return encoding == EncodingUtf8 ? Utf8Lines(lines) : EightBitLines(lines);
}

std::string MovedLine(std::string_view raw, DescriptEncoding from, DescriptEncoding to) {
  if (from == to || IsAscii(raw)) return std::string(raw);
  if (from == EncodingUtf8) return Transcode(raw, from, to);
  DescriptLine l = ParseDescriptLine(raw, from);
  if (l.Kind != LineNamed) return Transcode(raw, from, to);
  return Transcode(raw.substr(0, l.NameEnd), from, to) + MovedToUtf8(raw.substr(l.NameEnd));
}

std::optional<std::string> HostNameInFile(std::string_view hostName, DescriptEncoding encoding) {
  if (encoding == EncodingUtf8) {
    if (!IsValidUtf8(hostName)) return std::nullopt;
    return std::string(hostName);
  }
  if (IsAscii(hostName) || !IsValidUtf8(hostName)) return std::string(hostName);
  if (!CharactersLacking(hostName).empty()) return std::nullopt;
  return TextForFile(hostName, EncodingCp437);
}

std::string LineNameFor(std::string_view dosName, std::string_view hostName, DescriptEncoding encoding) {
  if (hostName.empty() || hostName == dosName) return std::string(dosName);
  // The host name as the file's encoding writes it; CR, LF, 0x1A and 0x04
  // checked there, since a glyph such as U+266A is 0x0D in a code page.
  std::optional<std::string> inFile = HostNameInFile(hostName, encoding);
  if (!inFile) return std::string(dosName);
  const std::string& name = *inFile;
  if (name.find_first_of("\r\n\x1A\x04") != std::string::npos) return std::string(dosName);
  bool quote = name.find(' ') != std::string::npos || name[0] == ';' || name[0] == '"';
  if (!quote) return name;
  if (name.find('"') != std::string::npos) return std::string(dosName);
  std::string quoted(1, '"');
  quoted.append(name);
  quoted += '"';
  return quoted;
}

namespace {

// The name a changed line is written with: the bytes its line had, which is
// how the program that wrote it finds it again; after a rename, or where a
// name moved into a file of the other encoding would not read back, the
// name a new line gets.
std::string NameOfChangedLine(const EntryLineParts& p, const DescriptLine& l, DescriptEncoding encoding) {
  if (p.Renamed) return LineNameFor(p.DosName, p.HostName, encoding);
  std::string name(p.Previous->substr(l.NameStart, l.NameEnd - l.NameStart));
  if (p.PreviousEncoding != encoding && Transcode(name, p.PreviousEncoding, encoding) != name)
    return LineNameFor(p.DosName, p.HostName, encoding);
  return name;
}

}  // namespace

std::string ComposeEntryLine(const EntryLineParts& p, DescriptEncoding encoding) {
  if (!p.Previous)
    return LineNameFor(p.DosName, p.HostName, encoding) + " " + EncodeDescription(p.Description, encoding);
  const std::string_view previous = *p.Previous;
  const DescriptEncoding from = p.PreviousEncoding;
  // The usual line of a save: unchanged, and the same bytes in either
  // encoding (a line moved into another file loses its leading blanks).
  if (!p.DescriptionChanged && !p.Renamed &&
      (from == encoding || (IsAscii(previous) && (previous.empty() || previous[0] != ' '))))
    return std::string(previous);
  const DescriptLine l = ParseDescriptLine(previous, from);
  const std::string name = NameOfChangedLine(p, l, encoding);
  if (!p.DescriptionChanged) {
    if (!p.Renamed && from == encoding) return std::string(previous);
    const std::string_view rest = previous.substr(l.NameEnd);
    if (from == encoding) return name + std::string(rest);
    return name + (from == EncodingCp437 ? MovedToUtf8(rest) : Transcode(rest, from, encoding));
  }
  return name + " " + EncodeDescription(p.Description, encoding) + Transcode(l.Tail, from, encoding);
}

bool HoldsCutDescription(const FileEntry& entry) {
  return entry.ReadFrom.Cut && entry.Description.view() == entry.OriginDescription();
}

void NameTable::Reserve(std::size_t n) {
  std::size_t size = slots_.empty() ? 16 : slots_.size();
  while (n * 2 > size) size *= 2;
  if (size > slots_.size()) Grow(size);
}

// Eight bytes at a time, each step and the end mixed as splitmix64 mixes:
// the low bits choose the slot, the high ones make the tag.
std::size_t NameTable::Hash(std::string_view name) {
  constexpr uint64_t HashMultiplier = 0xBF58476D1CE4E5B9ULL;
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ name.size();
  for (std::size_t i = 0; i < name.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, name.data() + i, std::min<std::size_t>(8, name.size() - i));
    h = (h ^ word) * HashMultiplier;
    h ^= h >> 31;
  }
  h = (h ^ (h >> 30)) * HashMultiplier;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

void NameTable::Grow(std::size_t size) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  for (const Slot& s : old)
    if (s.Id != FreeSlot) Place(s);
}

void NameTable::Place(const Slot& slot) {
  for (std::size_t at = Home(Hash(slot.Name()));; at = (at + 1) & (slots_.size() - 1)) {
    if (slots_[at].Id == FreeSlot) {
      slots_[at] = slot;
      return;
    }
  }
}

bool NameTable::Add(std::string_view name, int id) {
  if (name.size() >= (1u << 24)) return false;  // no name of a file is that long
  if ((count_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 16 : slots_.size() * 2);
  const std::size_t hash = Hash(name);
  for (std::size_t at = Home(hash);; at = (at + 1) & (slots_.size() - 1)) {
    Slot& s = slots_[at];
    if (s.Id == FreeSlot) {
      s.Data = name.data();
      s.Size = static_cast<uint32_t>(name.size());
      s.Tag = TagOf(hash);
      s.Id = id;
      ++count_;
      return true;
    }
    if (s.Tag == TagOf(hash) && s.Name() == name) return false;
  }
}

int NameTable::Find(std::string_view name) const { return Find(name, Hash(name)); }

int NameTable::Find(std::string_view name, std::size_t hash) const {
  if (slots_.empty()) return -1;
  for (std::size_t at = Home(hash);; at = (at + 1) & (slots_.size() - 1)) {
    const Slot& s = slots_[at];
    if (s.Id == FreeSlot) return -1;
    if (s.Tag == TagOf(hash) && s.Name() == name) return s.Id;
  }
}

void EntryNameIndex::Reserve(std::size_t n) {
  byHost_.Reserve(n);
  dosNames_.reserve(n);
}

EntryNameIndex::EntryNameIndex(const EntryList& list) : list_(&list) {
  byHost_.Reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) AddHost(list.At(i).HostName, i);
}

EntryNameIndex::EntryNameIndex(const EntryList& list, std::size_t n) : list_(&list) { byHost_.Reserve(n); }

void EntryNameIndex::Add(std::string_view dosName, std::string_view hostName, int id) {
  if (!hostName.empty()) byHost_.Add(hostName, id);
  dosNames_.emplace_back(dosName, id);
  dosBuilt_ = false;
}

EntryNameIndex::NameMatch EntryNameIndex::Match(std::string_view name, DescriptEncoding encoding) const {
  // A name in an 8-bit file is read in its code page first; the bytes as
  // they stand (the UTF-8 names older TELVOs wrote) where that names nothing.
  if (encoding == EncodingCp437 && !IsAscii(name))
    if (NameMatch m = Match(Transcode(name, EncodingCp437, EncodingUtf8)); m.Id != -1) return m;
  return Match(name);
}

EntryNameIndex::NameMatch EntryNameIndex::Match(std::string_view name) const {
  const std::size_t hash = NameTable::Hash(name);
  if (int id = byHost_.Find(name, hash); id != -1) return {id, true};
  if (name.empty() || name.size() > NameRoom) return {};
  if (!dosBuilt_) {
    // Most lines name their entry's host name exactly: the table of DOS
    // names is made only for the first that does not.
    byDos_ = NameTable();
    byDos_.Reserve((list_ ? static_cast<std::size_t>(list_->Count()) : 0) + dosNames_.size());
    if (list_)
      for (int i = 0; i < list_->Count(); ++i) byDos_.Add(list_->At(i).Name.view(), i);
    for (const auto& [dos, id] : dosNames_) byDos_.Add(dos, id);
    dosBuilt_ = true;
  }
  // A name in capitals already (as most DOS names are) keeps its hash.
  char upper[NameRoom];
  bool same = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    upper[i] = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    same = same && upper[i] == name[i];
  }
  const std::string_view dos(upper, name.size());
  return {byDos_.Find(dos, same ? hash : NameTable::Hash(dos)), false};
}

}  // namespace telvo
