// telvo get, set and list: descriptions read and written from the shell.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell_listing.h"
#include "app/shell_records.h"
#include "app/shell_run.h"
#include "app/shell_text.h"
#include "dos/failure_reason.h"
#include "dos/host_entries.h"

namespace telvo {
namespace {

// The directories a command has listed, each listed once, by DOS path.
class Listings {
 public:
  // A path not seen before gets a null pointer from the map, which marks it as still to be listed.
  // Arguments in the same directory share one listing, so their changes gather there for a single
  // save. The reference stays valid while more directories are added, for as long as the Listings
  // lives.
  ListedDirectory& Of(const std::string& dosDir) {
    std::unique_ptr<ListedDirectory>& dir = dirs_[dosDir];
    if (!dir) dir = std::make_unique<ListedDirectory>(dosDir);
    return *dir;
  }

 private:
  std::map<std::string, std::unique_ptr<ListedDirectory>> dirs_;
};

// The entry a FILE of the command line names; null, with the refusal said.
FileEntry* FindEntry(ShellRun& run, Listings& listings, const std::string& arg, ListedDirectory** dir,
                     std::string* dosDir = nullptr) {
  int error = 0;
  const std::optional<ShellPlace> place = LocateArgument(arg, error);
  if (!place) {
    run.Refuse(arg, error);
    return nullptr;
  }
  *dir = &listings.Of(place->DosDir);
  if (dosDir) *dosDir = place->DosDir;
  // From here on the caller's dir is set even when the answer is null.
  FileEntry* entry = (*dir)->Find(place->Host.Name);
  if (!entry) {
    // A directory's own notice comes before "not found", as it can tell why the entry is missing.
    if (!(*dir)->Notice().empty())
      run.Refuse(arg, (*dir)->Notice());
    else
      run.Refuse(arg, NotFoundReason(*place));
  }
  return entry;
}

// The records, the first line naming where a record comes from in messages.
struct NamedRecord {
  std::string Where;  // the FILE, or LISTFILE:LINE for a line that is no record
  std::optional<ShellRecord> Record;
};

std::vector<NamedRecord> ReadRecords(ShellRun& run, const std::string& listFile) {
  std::vector<NamedRecord> records;
  const std::string shown = listFile == "-" ? "standard input" : listFile;
  std::string text;
  int error = 0;
  if (!ReadHostStream(listFile, text, error)) {
    // The empty list returned after this leaves SetAll nothing to do, and the refusal has already
    // set the status.
    run.Refuse(shown, error == ENOENT ? ReasonNoSuchFile : error);
    return records;
  }
  std::size_t lineNumber = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // The last line may lack its line break; at then ends past the text, which stops the loop.
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    ++lineNumber;
    if (line.empty() || line == "\r") continue;
    std::optional<ShellRecord> record = ParseRecord(line);
    // Braces evaluate from left to right, so File is copied before the record is moved away.
    records.push_back({record ? record->File : shown + ":" + std::to_string(lineNumber), std::move(record)});
  }
  return records;
}

// Gives each FILE its description, then saves each directory once; a save
// that fails refuses every FILE of its directory.
void SetAll(ShellRun& run, const std::vector<NamedRecord>& records) {
  Listings listings;
  // By DOS path, the listing to save and the FILEs changed in it. The pointers lead into listings,
  // which must therefore outlive this map.
  std::map<std::string, std::pair<ListedDirectory*, std::vector<std::string>>> changed;
  for (const NamedRecord& r : records) {
    if (!r.Record) {
      run.Refuse(r.Where, ReasonNotARecord);
      continue;
    }
    ListedDirectory* dir = nullptr;
    std::string dosDir;
    FileEntry* entry = FindEntry(run, listings, r.Record->File, &dir, &dosDir);
    if (!entry) continue;
    const ShellDescription d = DescriptionFromText(r.Record->Text, dir->Encoding());
    if (d.Refusal) {
      run.Refuse(r.Where, d.Refusal, d.Missing);
      continue;
    }
    // A description that is already there changes nothing, so a directory with no other change is
    // not saved at all.
    if (HoldsDescription(*entry, d)) continue;
    GiveDescription(*entry, d);
    auto& [list, files] = changed[dosDir];
    list = dir;
    files.push_back(r.Where);
  }
  // Reached even when some records were refused, so the good ones are still saved. Three changed
  // files in two directories make two saves.
  for (auto& [dosDir, change] : changed) {
    const SaveResult saved = change.first->Save();
    if (!saved.Saved)
      for (const std::string& file : change.second) run.Refuse(file, SaveFailureText(saved));
  }
}

}  // namespace

void RunGet(ShellRun& run, const ShellArgs& args) {
  Listings listings;
  // Decided by the FILEs asked for, not those found: with two operands the output is records even
  // if only one has a description.
  const bool records = args.Operands.size() > 1;
  for (const std::string& arg : args.Operands) {
    ListedDirectory* dir = nullptr;
    const FileEntry* entry = FindEntry(run, listings, arg, &dir);
    if (!entry) continue;
    // Only a record prints the name, so a single FILE needs no such test.
    if (records && !FitsInRecord(arg)) {
      run.Refuse(arg, ReasonNameBreaksRecord);
      continue;
    }
    const std::string text = TextOfDescription(*entry);
    if (!text.empty())
      run.Print(records ? FormatRecord(arg, text) : text + "\n");
    else if (dir->Unwritable())
      run.Refuse(arg, dir->Notice());
    else
      run.Missing();
  }
}

void RunSet(ShellRun& run, const ShellArgs& args) {
  if (args.From) {
    SetAll(run, ReadRecords(run, args.FromFile));
    return;
  }
  // The record is built directly and not parsed, so a backslash in TEXT is not read as a record's
  // escape. The command table has made sure of two operands.
  SetAll(run, {{args.Operands[0], ShellRecord{args.Operands[0], args.Operands[1]}}});
}

void RunList(ShellRun& run, const ShellArgs& args) {
  const std::string arg = args.Operands.empty() ? "." : args.Operands[0];
  int error = 0;
  const std::optional<std::string> hostDir = HostDirectoryPath(arg, error);
  // The directory itself is wanted, hence "." as the name inside it. When the first step fails,
  // its error is the one reported below.
  const std::optional<ShellPlace> place = hostDir ? PlaceIn(*hostDir, ".", arg, error) : std::nullopt;
  if (!place) {
    run.Refuse(arg, error == ENOENT ? ReasonNoSuchFile : error);
    return;
  }
  ListedDirectory dir(place->DosDir);
  // The listing goes on after the notice: the descriptions it does hold are printed, and the exit
  // status is 1.
  if (!dir.Notice().empty()) run.Refuse(arg, dir.Notice());
  for (int i = 0; i < dir.List().Count(); ++i) {
    const FileEntry& entry = dir.List().At(i);
    const std::string text = TextOfDescription(entry);
    if (text.empty()) continue;
    const std::string_view name = HostNameOf(entry);
    if (FitsInRecord(name))
      run.Print(FormatRecord(name, text));
    else
      run.Refuse(name, ReasonNameBreaksRecord);
  }
}

}  // namespace telvo
