/*
 * Looks names up by a DOS search, before an erase too, so a missing name and a failed erase answer
 * differently.
 */
#include "dos/file_helpers.h"

#include "dos/dos_services.h"

namespace telvo {

bool FileExists(std::string_view name) {
  SearchRec rec;
  return FindFirst(name, AttrAnyFile, rec) == DosOk;
}

uint8_t DeleteFile(std::string_view name) {
  if (!FileExists(name)) return DeleteNoSuchEntry;
  return EraseFile(name) ? DeleteDone : DeleteFailed;
}

}  // namespace telvo
