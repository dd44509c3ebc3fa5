// File and error services.  Every file operation clears the shared error
// number when it starts and sets it when something fails; nothing here ever
// shows anything or stops the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "host/system_info.h"

namespace kaven {

// The DOS services of one run: the host file layer, the shared error number,
// and the text loader's buffer (kept from LoadTextFile to TakeLines).
struct Dos {
  Dos(host::FileSystem& f, host::SystemInfo& s) : fs(f), system(s) {}
  host::FileSystem& fs;
  host::SystemInfo& system;
  int error = 0;
  std::vector<std::uint8_t> loadBuffer;
  // The specifications name kaven's own files (OwnFileAccess).
  bool ownFiles = false;
};

// While one lives, the file services reach kaven's own files (the data
// files, the configuration, the help file).  Those are host files, whose
// specifications are as long as their directory makes them; the DOS limit
// of 64 characters holds for every other specification, such as those the
// settings make.
class OwnFileAccess {
 public:
  explicit OwnFileAccess(Dos& dos) : dos_(dos), was_(dos.ownFiles) { dos.ownFiles = true; }
  ~OwnFileAccess() { dos_.ownFiles = was_; }
  OwnFileAccess(const OwnFileAccess&) = delete;
  OwnFileAccess& operator=(const OwnFileAccess&) = delete;

 private:
  Dos& dos_;
  bool was_;
};

// Element types of the block transfers: -1 two-byte integers, -2 four-byte
// integers, -3 four-byte reals, -4 eight-byte reals, n > 0 strings of n bytes.
// Gives 0 for an invalid type.
std::int32_t ElementSize(int elemType);

bool FileExists(Dos& dos, std::string_view spec);
int FileCount(Dos& dos, std::string_view spec);
// The names that match spec go into the slots of names in order, as many as
// there are slots.
void ReadFileNames(Dos& dos, std::string_view spec, std::vector<std::string>& names);
void SortStrings(std::vector<std::string>& items, int first, int count, bool descending);
std::int32_t FileSize(Dos& dos, std::string_view spec);
int GetAttributes(Dos& dos, std::string_view spec);
void SetAttributes(Dos& dos, std::string_view spec, int attr);
// Whether a regular file is at spec (as FileExists), with its attributes
// (as GetAttributes: -1 when not known) and its stamp, taken at once.
bool StampFile(Dos& dos, std::string_view spec, int& attributes, host::FileStamp& stamp);
// Clears the archive bit of spec while the file still matches stamp.
void ClearArchiveBit(Dos& dos, std::string_view spec, const host::FileStamp& stamp);
void DeleteFiles(Dos& dos, std::string_view spec);
void CreateFile(Dos& dos, std::string_view spec);
int OpenFile(Dos& dos, std::string_view spec);  // the handle, or -1
void CloseFile(Dos& dos, int handle);
std::int32_t FileLength(Dos& dos, int handle);
void ReadBlock(Dos& dos, int handle, void* buffer, std::int32_t count);
void ReadBytes(Dos& dos, int handle, void* variable, std::int32_t count);
void WriteString(Dos& dos, int handle, std::string_view text);
void WriteBytes(Dos& dos, int handle, const void* variable, std::int32_t count);
void LoadBlock(Dos& dos, std::string_view spec, void* buffer, int elemType, std::int32_t count);
void SaveBlock(Dos& dos, std::string_view spec, const void* buffer, int elemType,
               std::int32_t count);

inline bool ErrorOccurred(const Dos& dos) { return dos.error != 0; }
inline int LastError(const Dos& dos) { return dos.error; }
inline void SetLastError(Dos& dos, int n) { dos.error = n; }
std::string ErrorMessage(int n);

std::string ProgramPath(Dos& dos);
int DosVersion(Dos& dos);
int CurrentDrive(Dos& dos);

}  // namespace kaven
