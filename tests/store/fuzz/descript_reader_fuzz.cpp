// Fuzzes the DESCRIPT.ION reader and writer with arbitrary file contents.
//
// Each input is read through the real text file reader (from a file on
// /dev/shm, or /tmp) into a fixed set of entries plus the names the input
// itself uses, written back, and read and written once more. What must hold:
// no crash or sanitizer report, no description longer than 240 characters,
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

#include "store/app_state.h"
#include "store/descript_file.h"
#include "store/dos_services.h"
#include "store/file_entry.h"
#include "store/text_file.h"

namespace {

using namespace telvo;

std::string g_dir;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "descript fuzz: %s\n", what);
    std::abort();
  }
}

std::vector<std::string> ReadBack(const std::string& bytes) {
  FILE* f = std::fopen((g_dir + "/descript.ion").c_str(), "wb");
  Check(f != nullptr, "cannot write the input file");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  TextFile t;
  Check(OpenTextForReading(t, "F:\\DESCRIPT.ION"), "cannot open the input file");
  std::vector<std::string> lines;
  while (!EndOfText(t)) lines.push_back(ReadRawLine(t));
  CloseText(t);
  return lines;
}

std::unique_ptr<EntryList> MakeList(const std::vector<std::string>& lines) {
  std::set<std::string> names = {"README.TXT", "A", "..", "DUP.TXT", "LONGNAME.EXT", "\xFF"};
  for (const std::string& raw : lines) {
    if (names.size() > 24) break;
    DescriptLine l = ParseDescriptLine(raw);
    // Entry names come from the file system: never empty, never a comment.
    if (!l.Name.empty() && l.Name[0] != ';') names.insert(l.Name);
  }
  auto list = std::make_unique<EntryList>();
  list->Directory = "F:\\";
  for (const std::string& n : names) list->Insert(CreateEntry(n, 0, 0x20, 0));
  return list;
}

// What a save of list writes over a file holding the lines onDisk.
std::string Compose(const EntryList& list, const std::vector<std::string>& onDisk,
                    std::vector<std::string>& lines) {
  lines = MergeDescriptLines(list, onDisk).Lines;
  std::string out;
  for (const std::string& l : lines) {
    Check(l.find_first_of("\r\n\x1A") == std::string::npos, "a written line holds CR, LF or 0x1A");
    out += l + "\r\n";
  }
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
  for (const std::string& raw : ReadBack(input)) {
    DescriptLine l = ParseDescriptLine(raw);
    Check(l.Text.size() <= 240 && l.Name.size() <= 12, "a parsed piece is too long");
  }
  std::vector<std::string> lines = ReadBack(input);
  auto first = MakeList(lines);
  AttachDescriptions(*first, lines);
  for (int i = 0; i < first->Count(); ++i)
    Check(first->At(i).Description.size() <= 240, "description too long");
  std::vector<std::string> written;
  std::string once = Compose(*first, lines, written);

  std::vector<std::string> again = ReadBack(once);
  Check(again == written, "the written file does not read back as its lines");
  auto second = MakeList(lines);
  AttachDescriptions(*second, again);
  for (int i = 0; i < first->Count(); ++i)
    Check(first->At(i).Description == second->At(i).Description, "a description changed through a save");
  std::vector<std::string> rewritten;
  Check(Compose(*second, again, rewritten) == once, "a second save changed the file");
  return 0;
}
