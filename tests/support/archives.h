// Small archives written at run time with libarchive, for the tests of archive descriptions.
#pragma once
#include <archive.h>

#include <string>
#include <vector>

namespace sk::test {

struct Member {
  std::string path;  // as stored, '/'-separated
  std::string contents;
  bool directory = false;
};

struct ArchiveKind {
  int format = ARCHIVE_FORMAT_ZIP;
  int filter = ARCHIVE_FILTER_NONE;
  const char* options = "";     // as archive_write_set_options takes them
  const char* passphrase = "";  // encrypts when set
};

// The bytes of an archive of that kind (zip by default); empty when this libarchive cannot
// write it.
std::string Archive(const std::vector<Member>& members, const ArchiveKind& kind = {});

}  // namespace sk::test
