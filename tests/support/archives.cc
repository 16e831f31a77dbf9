/*
 * Builds an archive in memory with libarchive. The format, filter, options and optional passphrase
 * are set first, then each member's header and data are written. Any step that fails turns the
 * result into an empty string.
 */
#include "tests/support/archives.h"

#include <archive_entry.h>

namespace sk::test {

std::string Archive(const std::vector<Member>& members, const ArchiveKind& kind) {
  archive* a = archive_write_new();
  // An empty passphrase skips the passphrase call entirely.
  bool ok = archive_write_set_format(a, kind.format) == ARCHIVE_OK &&
            archive_write_add_filter(a, kind.filter) == ARCHIVE_OK &&
            archive_write_set_options(a, kind.options) == ARCHIVE_OK &&
            (!*kind.passphrase || archive_write_set_passphrase(a, kind.passphrase) == ARCHIVE_OK);
  // The whole archive must fit in this 4 MiB buffer (4 << 20 bytes); used receives how many bytes
  // were actually written.
  std::vector<char> buffer(4 << 20);
  size_t used = 0;
  ok = ok && archive_write_open_memory(a, buffer.data(), buffer.size(), &used) == ARCHIVE_OK;
  for (const Member& m : members) {
    if (!ok) break;
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.path.c_str());
    archive_entry_set_filetype(e, m.directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(e, m.directory ? 0755 : 0644);
    archive_entry_set_size(e, m.directory ? 0 : static_cast<la_int64_t>(m.contents.size()));
    // Every member gets the same fixed time, so the stored time never depends on when the test
    // runs.
    archive_entry_set_mtime(e, 773020800, 0);
    ok = archive_write_header(a, e) == ARCHIVE_OK &&
         (m.directory || archive_write_data(a, m.contents.data(), m.contents.size()) ==
                             static_cast<la_ssize_t>(m.contents.size()));
    archive_entry_free(e);
  }
  ok = ok && archive_write_close(a) == ARCHIVE_OK;
  archive_write_free(a);
  return ok ? std::string(buffer.data(), used) : std::string();
}

}  // namespace sk::test
