// Fuzzes the DESCRIPT.ION reader and writer with arbitrary file contents.
//
// Each input is read through the real text file reader (from a file on
// /dev/shm, or /tmp) into a fixed set of entries plus the names the input
// itself uses (as host names, so that both ways of matching run), written
// back, and read and written once more. What must hold:
// no crash or sanitizer report, no description wider than its six lines of
// 40 columns,
// no written line holding CR, LF or 0x1A, and the second write equal to the
// first (a save of a file TELVO wrote changes nothing).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "descript/descript_encoding.h"
#include "descript/descript_file.h"
#include "descript/file_entry.h"
#include "dos/dos_services.h"
#include "dos/text_file.h"
#include "text/unicode.h"

namespace {

using namespace telvo;

std::string g_dir;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "descript fuzz: %s\n", what);
    std::abort();
  }
}

// The input as the save reads it: the file's bytes, and its lines as views.
DescriptFileContents ReadBack(const std::string& bytes) {
  FILE* f = std::fopen((g_dir + "/descript.ion").c_str(), "wb");
  Check(f != nullptr, "cannot write the input file");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  std::vector<DescriptFileContents> files = ReadDescriptFiles(g_dir, {"descript.ion"});
  Check(files.size() == 1, "cannot read the input file");
  return std::move(files[0]);
}

std::vector<std::string> LinesOf(const DescriptFileContents& file) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < file.Lines.size(); ++i) lines.emplace_back(file.Line(i));
  return lines;
}

std::unique_ptr<EntryList> MakeList(const DescriptFileContents& file) {
  std::set<std::string> names = {"README.TXT",     "A", "..", "DUP.TXT", "LONGNAME.EXT", "\xFF",
                                 "a long name.txt"};
  for (std::size_t i = 0; i < file.Lines.size(); ++i) {
    if (names.size() > 24) break;
    DescriptLine l = ParseDescriptLine(file.Line(i), file.Detected.Encoding);
    // Entry names come from the file system: never empty, never a comment.
    if (!l.Name.empty() && l.Name[0] != ';') names.insert(l.Name);
  }
  auto list = std::make_unique<EntryList>();
  list->Directory = "F:\\";
  int aliases = 0;
  for (const std::string& n : names) {
    // Names that are no DOS names get an alias, as the listing gives them.
    auto e = CreateEntry(n.size() <= 12 ? n : "ALIAS~" + std::to_string(++aliases), 0, 0x20, 0);
    e->HostName = n;
    e->ReadFrom.Host = n;
    list->Insert(std::move(e));
  }
  return list;
}

// What a save of list writes over a file holding the lines onDisk.
std::string Compose(const EntryList& list, const std::vector<DescriptFileContents>& onDisk,
                    DescriptEncoding encoding, std::vector<std::string>& lines) {
  DescriptFormat format = FormatOf(onDisk);
  format.Encoding = encoding;
  DescriptMerge merge = MergeDescriptLines(list, onDisk, format);
  std::string out = onDisk[0].Detected.ByteOrderMark ? Utf8ByteOrderMark : "";
  lines.clear();
  ForEachMergedLine(merge, onDisk, [&](std::string_view bytes, std::string_view end) {
    Check(bytes.find_first_of("\r\n\x1A") == std::string::npos, "a written line holds CR, LF or 0x1A");
    lines.emplace_back(bytes);
    out.append(bytes);
    out.append(end.empty() ? std::string_view(format.LineEnd) : end);
  });
  out.append(onDisk[0].Image.PastEndMark());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  g_dir = std::string(base) + "/telvo-fuzz-" + std::to_string(getpid());
  mkdir(g_dir.c_str(), 0700);
  setenv("TELVO_DRIVES", ("F=" + g_dir).c_str(), 1);
  ReloadDriveTable();
  std::atexit([] {
    unlink((g_dir + "/descript.ion").c_str());
    rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<DescriptFileContents> file;
  file.push_back(ReadBack(input));
  if (file[0].Kind != DescriptFileContents::Read) return 0;  // UTF-16: not read, never written
  const DescriptEncoding encoding = file[0].Detected.Encoding;
  for (std::size_t i = 0; i < file[0].Lines.size(); ++i)
    Check(TextColumns(ParseDescriptLine(file[0].Line(i), encoding).Text) <= DescriptionColumns,
          "a parsed description is too long");
  auto first = MakeList(file[0]);
  AttachDescriptions(*first, file);
  for (int i = 0; i < first->Count(); ++i)
    Check(TextColumns(first->At(i).Description) <= DescriptionColumns, "description too long");
  std::vector<std::string> written;
  std::string once = Compose(*first, file, encoding, written);
  if (encoding == EncodingUtf8 && IsValidUtf8(input))
    Check(IsValidUtf8(once), "UTF-8 written as invalid UTF-8");

  std::vector<DescriptFileContents> again;
  again.push_back(ReadBack(once));
  Check(again[0].Kind == DescriptFileContents::Read, "the written file is not read");
  Check(LinesOf(again[0]) == written, "the written file does not read back as its lines");
  // A code-page-437 file whose only bytes that are no UTF-8 sat in lines
  // the save dropped reads back as UTF-8: the rule of the encodings.
  if (again[0].Detected.Encoding != encoding && again[0].Detected.HighBytes) return 0;
  auto second = MakeList(file[0]);
  AttachDescriptions(*second, again);
  for (int i = 0; i < first->Count(); ++i)
    Check(first->At(i).Description == second->At(i).Description, "a description changed through a save");
  std::vector<std::string> rewritten;
  again[0].Detected.Encoding = encoding;  // the list was written in the first file's encoding
  Check(Compose(*second, again, encoding, rewritten) == once, "a second save changed the file");
  return 0;
}
