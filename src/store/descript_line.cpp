#include "store/descript_line.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "store/dos_names.h"

namespace telvo {
namespace {

constexpr std::size_t LineStarts[] = {0, 40, 80, 120, 160, 200};
constexpr char BlankMark = static_cast<char>(0xFF);
constexpr std::size_t LineWindow = 255;
constexpr std::size_t NameRoom = 12;
constexpr std::size_t DescriptionMax = 240;

std::size_t CharCount(std::string_view bytes, DescriptEncoding encoding) {
  if (encoding == EncodingCp437 || IsAscii(bytes)) return bytes.size();
  return DecodeText(bytes, encoding).size();
}

constexpr std::size_t LineWidth = 40;

// A UTF-8 description's lines as the editor shows them. The Linux file
// managers break a comment's lines with U+00A0 (here 0xFF): Double Commander
// writes "one", U+00A0, "two", U+00A0, U+00A0, "four" for four lines with an
// empty third, and a line's leading blank as a blank. TELVO's own mark of a
// blank that starts one of the 40-column lines is the same character where
// no break came before it: first in the description, or after a full line.
// So 0xFF there is a blank, and anywhere else it ends its line: the text
// after it starts the next one. lacking follows the characters as they move.
std::string LaidOutLines(std::string_view text, std::vector<bool>& lacking) {
  std::string out;
  std::vector<bool> flags;
  out.reserve(text.size());
  bool broken = false;  // the line now begun was begun by a break
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool lack = !lacking.empty() && lacking[i];
    const bool lineStart = out.size() % LineWidth == 0;
    if (text[i] != BlankMark || (lineStart && !broken)) {
      out += text[i] == BlankMark ? ' ' : text[i];
      flags.push_back(lack);
      broken = false;
      continue;
    }
    const std::size_t next = (out.size() / LineWidth + 1) * LineWidth;
    out.resize(next, ' ');
    flags.resize(next, false);
    broken = true;
  }
  std::size_t last = out.find_last_not_of(' ');
  out.resize(last == std::string::npos ? 0 : last + 1);
  flags.resize(out.size());
  if (!lacking.empty()) lacking = std::move(flags);
  return out;
}

constexpr int LineBreak = -1;

// The other way: each of the six 40-column lines but the last written without
// its trailing blanks, ended by 0xFF where it is shorter than 40 (a full line
// runs on into the next). A blank that starts a line is 0xFF where no break
// came before it, a blank after one; an empty line is a break of its own
// (after a full line, or first, the mark and then the break). As the
// description's positions, with LineBreak for each 0xFF.
std::vector<int> BrokenLines(std::string_view description) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < description.size(); from += LineWidth) {
    std::string_view line = description.substr(from, LineWidth);
    lines.push_back(line.substr(0, std::min(line.find_last_not_of(' ') + 1, line.size())));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::vector<int> out;
  bool broken = false;  // the line now begun was begun by a break
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const int start = static_cast<int>(k * LineWidth);
    const int size = static_cast<int>(lines[k].size());
    int i = 0;
    if (!broken && (size == 0 || lines[k][0] == ' ')) {
      out.push_back(LineBreak);  // the mark, a blank
      i = size == 0 ? 0 : 1;
    }
    for (; i < size; ++i) out.push_back(start + i);
    broken = k + 1 < lines.size() && lines[k].size() < LineWidth;
    if (broken) out.push_back(LineBreak);
  }
  return out;
}

// The UTF-8 bytes of a description's lines, with the characters that the
// code page lacks given back where lacking has them.
std::string Utf8Lines(std::string_view description, const LackingChars* lacking) {
  const bool fits = lacking && lacking->Fit(description);
  std::string out;
  std::size_t next = 0;
  for (int at : BrokenLines(description)) {
    if (at == LineBreak) {
      out += EncodeText("\xFF", EncodingUtf8);
      continue;
    }
    while (fits && next < lacking->Chars.size() && lacking->Chars[next].first < at) ++next;
    if (fits && next < lacking->Chars.size() && lacking->Chars[next].first == at &&
        !lacking->Chars[next].second.empty()) {
      out += lacking->Chars[next].second;
      continue;
    }
    out += EncodeText(description.substr(static_cast<std::size_t>(at), 1), EncodingUtf8);
  }
  return out;
}

}  // namespace

DescriptLine ParseDescriptLine(std::string_view raw, DescriptEncoding encoding) {
  DescriptLine out;
  ParseDescriptLine(raw, encoding, out);
  return out;
}

void ParseDescriptLine(std::string_view raw, DescriptEncoding encoding, DescriptLine& out) {
  out.Kind = LineEmpty;
  out.Name.clear();
  out.Quoted = false;
  out.Text.clear();
  out.Substitutes = 0;
  out.Lacking.For.clear();
  out.Lacking.Chars.clear();
  out.Cut = false;
  out.Tail.clear();
  out.NameStart = out.NameEnd = 0;
  if (!raw.empty() && raw[0] == ';') {
    out.Kind = LineComment;
    return;
  }
  std::size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return;
  std::size_t nameEnd = std::string_view::npos;
  if (raw[start] == '"') {
    std::size_t close = raw.find('"', start + 1);
    if (close != std::string_view::npos && close > start + 1 &&
        (close + 1 == raw.size() || raw[close + 1] == ' ')) {
      out.Name.assign(raw.substr(start + 1, close - start - 1));
      out.Quoted = true;
      nameEnd = close + 1;
    }
  }
  if (!out.Quoted) {
    nameEnd = std::min(raw.find(' ', start), raw.size());
    out.Name.assign(raw.substr(start, nameEnd - start));
  }
  out.NameStart = start;
  out.NameEnd = nameEnd;

  // The description runs to the other programs' mark; the blanks before the
  // mark go with it, so that they come back when the description changes.
  std::size_t mark = raw.find(OtherProgramsMark, nameEnd);
  std::size_t textEnd = mark == std::string_view::npos ? raw.size() : mark;
  if (mark != std::string_view::npos) {
    while (textEnd > nameEnd && raw[textEnd - 1] == ' ') --textEnd;
    out.Tail.assign(raw.substr(textEnd));
  }
  // Code page 437, and ASCII in either encoding, is read as it stands; only
  // UTF-8 beyond ASCII needs decoding, and only it can hold characters that
  // code page 437 lacks.
  std::string_view body = raw.substr(nameEnd, textEnd - nameEnd);
  std::vector<bool> lacking;
  std::vector<std::string> lackingBytes;
  std::string decoded;
  if (encoding != EncodingCp437 && !IsAscii(body)) {
    decoded = DecodeText(body, encoding, &lacking, &lackingBytes);
    body = decoded;
  }

  // The window of 255 characters, with at most 12 of them for the name.
  std::size_t before = start + std::min(CharCount(raw.substr(start, nameEnd - start), encoding), NameRoom);
  std::size_t room = before < LineWindow ? LineWindow - before : 0;
  std::string_view text = body.substr(0, room);
  std::size_t last = text.find_last_not_of(' ');
  text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
  std::size_t first = std::min(text.find_first_not_of(' '), text.size());
  if (!lacking.empty()) lacking.erase(lacking.begin(), lacking.begin() + static_cast<std::ptrdiff_t>(first));
  text = text.substr(first);
  // The lines laid out in a string of their own: body and text still look
  // at the decoded characters.
  const bool laidOut = encoding == EncodingUtf8 && text.find(BlankMark) != std::string_view::npos;
  std::string lines;
  if (laidOut) {
    lines = LaidOutLines(text, lacking);
    text = lines;
  }
  out.Text.assign(text.substr(0, DescriptionMax));
  // The lines past the sixth stay in the file as the text past 240 does.
  if (laidOut && text.size() > DescriptionMax) out.Text.erase(out.Text.find_last_not_of(' ') + 1);
  if (out.Text.empty()) {
    out.Kind = LineNameOnly;
    out.Tail.clear();
    return;
  }
  out.Kind = LineNamed;
  // Laid out, the text is longer than the file's characters it came from:
  // what goes on past the sixth line, or past the line's window, is cut.
  const std::size_t used = body.find_last_not_of(' ') + 1;
  out.Cut = laidOut ? text.size() > DescriptionMax || used > room : used > first + out.Text.size();
  if (!lacking.empty()) {
    // Only blanks went before the text, so its substitutes are the first ones.
    std::size_t next = 0;
    for (std::size_t i = 0; i < out.Text.size(); ++i) {
      if (!lacking[i]) continue;
      ++out.Substitutes;
      out.Lacking.Chars.emplace_back(static_cast<uint8_t>(i), std::move(lackingBytes[next++]));
    }
    if (out.Substitutes > 0) out.Lacking.For = out.Text;
  }
  for (std::size_t p : LineStarts)
    if (p < out.Text.size() && out.Text[p] == BlankMark) out.Text[p] = ' ';
}

std::string AsStored(std::string_view text, DescriptEncoding encoding) {
  std::string out(text);
  for (char& ch : out) {
    const bool cuts = ch == '\r' || ch == '\n' || ch == 0x1A || ch == OtherProgramsMark;
    if (encoding == EncodingCp437 ? cuts : ch == BlankMark) ch = ' ';
  }
  return out;
}

std::string EncodeDescription(std::string_view description, DescriptEncoding encoding,
                              const LackingChars* lacking) {
  std::string out = AsStored(description.substr(0, DescriptionMax), encoding);
  // Blanks at the end read back as nothing; a code stored as one may end it.
  out.erase(out.find_last_not_of(' ') + 1);
  if (encoding == EncodingUtf8) {
    // Stored as the editor shows them, the substitute glyphs stay where they were.
    if (lacking && lacking->Fit(description)) {
      LackingChars moved = *lacking;
      moved.For = out;
      return Utf8Lines(out, &moved);
    }
    return Utf8Lines(out, nullptr);
  }
  for (std::size_t p : LineStarts)
    if (p < out.size() && out[p] == ' ') out[p] = BlankMark;
  return EncodeText(out, encoding);
}

std::optional<std::string> HostNameInFile(std::string_view hostName, DescriptEncoding encoding) {
  if (encoding == EncodingUtf8) {
    if (!IsValidUtf8(hostName)) return std::nullopt;
    return std::string(hostName);
  }
  if (IsAscii(hostName) || !IsValidUtf8(hostName)) return std::string(hostName);
  std::vector<bool> lacking;
  std::string bytes = DecodeText(hostName, EncodingUtf8, &lacking);
  for (bool l : lacking)
    if (l) return std::nullopt;
  return bytes;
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

std::string ComposeEntryLine(const EntryLineParts& p, DescriptEncoding encoding) {
  if (!p.Previous)
    return LineNameFor(p.DosName, p.HostName, encoding) + " " +
           EncodeDescription(p.Description, encoding, p.Lacking);
  const std::string_view previous = *p.Previous;
  const DescriptEncoding from = p.PreviousEncoding;
  // The usual line of a save: unchanged, and the same bytes in either
  // encoding (a line moved into another file loses its leading blanks).
  if (!p.DescriptionChanged && !p.Renamed &&
      (from == encoding || (IsAscii(previous) && (previous.empty() || previous[0] != ' '))))
    return std::string(previous);
  DescriptLine l = ParseDescriptLine(previous, from);
  std::string name;
  if (!p.Renamed) {
    name = std::string(previous.substr(l.NameStart, l.NameEnd - l.NameStart));
    // A name moved into a file of the other encoding reads back only if its
    // bytes mean the same there; and a host name that an older TELVO wrote
    // in UTF-8 into an 8-bit file is written in the file's code page when
    // its line changes.
    const bool moved = from != encoding && Transcode(name, from, encoding) != name;
    const bool oldForm = encoding == EncodingCp437 && l.Name == p.HostName && !IsAscii(l.Name);
    if (moved || oldForm) name = LineNameFor(p.DosName, p.HostName, encoding);
  } else {
    name = LineNameFor(p.DosName, p.HostName, encoding);
  }
  if (!p.DescriptionChanged) {
    if (!p.Renamed && from == encoding) return std::string(previous);
    return name + Transcode(previous.substr(l.NameEnd), from, encoding);
  }
  return name + " " + EncodeDescription(p.Description, encoding, p.Lacking) +
         Transcode(l.Tail, from, encoding);
}

bool HoldsLackingCharacters(const FileEntry& entry) {
  if (entry.Lacking.Fit(entry.Description.str())) return true;
  return entry.ReadFrom.Substitutes > 0 && entry.Description.str() == entry.OriginDescription();
}

bool HoldsCutDescription(const FileEntry& entry) {
  return entry.ReadFrom.Cut && entry.Description.str() == entry.OriginDescription();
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
  for (int i = 0; i < list.Count(); ++i)
    if (!list.At(i).HostName.empty()) byHost_.Add(list.At(i).HostName, i);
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
      for (int i = 0; i < list_->Count(); ++i) byDos_.Add(list_->At(i).Name.str(), i);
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
