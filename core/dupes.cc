/*
 * Finds duplicates across areas for a report. NameDupes groups file indexes by name and keeps
 * names found in more than one area. ContentDupes buckets files by size and calls the caller's
 * hasher only on sizes shared by two or more files, then groups equal digests. Sha256File is a
 * hasher body: it streams a host file through OpenSSL's SHA-256.
 */
#include "core/dupes.h"

#include <fcntl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/host_io.h"

namespace sk {

std::vector<DupeGroup> NameDupes(const std::vector<AreaFile>& files, int64_t min_size) {
  // The ordered map makes groups come out in name order, with indexes ascending within each group.
  std::map<std::string, std::vector<size_t>> by_name;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].size >= min_size) by_name[files[i].name].push_back(i);
  }
  std::vector<DupeGroup> groups;
  for (auto& [name, members] : by_name) {
    // Any member in an area other than the first member's means at least two areas. A name
    // repeated inside one area alone forms no group.
    const bool two_areas = std::any_of(members.begin(), members.end(), [&](size_t i) {
      return files[i].area != files[members[0]].area;
    });
    if (two_areas) groups.push_back({DupeKind::kName, std::move(members)});
  }
  return groups;
}

std::vector<DupeGroup> ContentDupes(const std::vector<AreaFile>& files, int64_t min_size,
                                    const FileHasher& hash) {
  std::unordered_map<int64_t, std::vector<size_t>> by_size;
  for (size_t i = 0; i < files.size(); ++i) {
    // size > 0 leaves out empty files even when min_size is zero or less.
    if (files[i].size > 0 && files[i].size >= min_size) by_size[files[i].size].push_back(i);
  }
  std::vector<DupeGroup> groups;
  for (auto& [size, members] : by_size) {
    // A size no other file has cannot be a duplicate, so that file is never hashed.
    if (members.size() < 2) continue;
    std::map<std::string, std::vector<size_t>> by_hash;
    for (size_t i : members) {
      // A file the hasher could not read is left out of every group.
      if (std::optional<std::string> h = hash(files[i])) by_hash[*h].push_back(i);
    }
    for (auto& [h, same] : by_hash) {
      if (same.size() > 1) groups.push_back({DupeKind::kContent, std::move(same)});
    }
  }
  for (DupeGroup& g : groups) std::sort(g.files.begin(), g.files.end());
  // unordered_map iteration order is unspecified, so groups are sorted by their first index to
  // give a stable order.
  std::sort(groups.begin(), groups.end(),
            [](const DupeGroup& a, const DupeGroup& b) { return a.files[0] < b.files[0]; });
  return groups;
}

std::string Sha256File(Sys& sys, const std::string& host_path) {
  host::Fd fd(sys, sys.Open(host_path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
  // host::Fail raises the DosError the header promises.
  if (!fd.ok()) host::Fail(sys, errno, host_path);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
    throw DosError(7, "SHA-256 not available");
  // A 256 KiB buffer, allocated once and reused for every read.
  std::vector<unsigned char> buf(1 << 18);
  for (;;) {
    ssize_t n = sys.Read(fd.get(), buf.data(), buf.size());
    if (n < 0) {
      // An interrupted read is retried; any other failure raises.
      if (errno == EINTR) continue;
      host::Fail(sys, errno, host_path);
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(n));
    // A regular file that gives less than asked is at its end: no call to hear it again.
    if (static_cast<size_t>(n) < buf.size()) break;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &len);
  return std::string(reinterpret_cast<const char*>(digest), len);
}

}  // namespace sk
