#include "work/locate.h"

#include <sys/stat.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <memory>
#include <optional>

#include "core/listfile.h"
#include "core/text.h"
#include "core/textlines.h"
#include "platform/errors.h"
#include "platform/host_io.h"

namespace sk {

namespace {

unsigned char Fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// The first place of `needle` in `text` with a-z folded, neither copied nor folded as a whole.
// Sixteen places at a time are sifted by their first and last bytes (either case); only those
// are compared whole.
size_t FindFolded(std::string_view text, std::string_view needle) {
  size_t m = needle.size(), n = text.size();
  if (m == 0 || m > n) return std::string_view::npos;
  std::string want(needle.size(), ' ');
  for (size_t i = 0; i < m; ++i)
    want[i] = static_cast<char>(Fold(static_cast<unsigned char>(needle[i])));
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* w = reinterpret_cast<const unsigned char*>(want.data());
  auto at = [&](size_t pos) {
    for (size_t i = 0; i < m; ++i) {
      if (Fold(t[pos + i]) != w[i]) return false;
    }
    return true;
  };
  size_t pos = 0;
#ifdef __SSE2__
  auto small = [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const __m128i first = _mm_set1_epi8(static_cast<char>(w[0]));
  const __m128i first_small = _mm_set1_epi8(small(w[0]));
  const __m128i last = _mm_set1_epi8(static_cast<char>(w[m - 1]));
  const __m128i last_small = _mm_set1_epi8(small(w[m - 1]));
  for (; pos + m - 1 + 16 <= n; pos += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + m - 1));
    __m128i hits =
        _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(a, first_small)),
                      _mm_or_si128(_mm_cmpeq_epi8(b, last), _mm_cmpeq_epi8(b, last_small)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
         mask &= mask - 1) {
      size_t here = pos + static_cast<size_t>(__builtin_ctz(mask));
      if (at(here)) return here;
    }
  }
#endif
  for (; pos + m <= n; ++pos) {
    if (at(pos)) return pos;
  }
  return std::string_view::npos;
}

}  // namespace

ListMatch SearchListBytes(std::string_view bytes, std::string_view needle) {
  ListMatch m;
  size_t eot = bytes.find('\x1A');
  if (eot != std::string_view::npos) bytes = bytes.substr(0, eot);
  size_t hit = std::string_view::npos;
  if (needle.empty()) {
    hit = bytes.find_first_not_of("\r\n");
  } else if (needle.find_first_of("\r\n") == std::string_view::npos) {
    // No line holds a line end, so a needle without one can only match inside a line.
    hit = FindFolded(bytes, needle);
  }
  if (hit == std::string_view::npos) return m;
  int n = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t eol = FindLineEnd(bytes, start);
    size_t end = eol == std::string_view::npos ? bytes.size() : eol;
    ++n;
    if (m.line == 0 && hit >= start && hit < end) {
      m.line = n;
      m.text = bytes.substr(start, end - start);
    }
    if (eol == std::string_view::npos) break;
    start = eol + 1;
    if (bytes[eol] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  m.line_count = n;
  return m;
}

AreaSearch SearchAreaList(Session& s, const std::string& dir, std::string_view needle) {
  // The area's directory was resolved when it was made current. Only a plain file of the list's
  // name counts; the directory is read only when the list is not there under its exact name.
  Sys& sys = s.dos.HostSys();
  const std::string host_dir = s.dos.HostCwd();
  std::string host_path = host::Join(host_dir, s.cfg.ListNames[1]);
  struct stat st;
  if (sys.Stat(host_path, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::optional<DosEntry> e = s.dos.FindFile(JoinPath(dir, s.cfg.ListNames[1]));
    if (!e) return {AreaSearch::kAbsent, {}};
    host_path = host::Join(host_dir, e->host_name);
  }
  std::unique_ptr<ListFile> list;
  try {
    // Opening finishes a save another copy left unfinished.
    list = ListFile::Open(sys, host_path, false);
  } catch (const DosError& e) {
    // A list that vanished since it was found is passed over like one that never was.
    if (e.code == 53) return {AreaSearch::kAbsent, {}};
    if (e.code == 70 || e.code == 75) return {AreaSearch::kLocked, {}};
    throw;
  }
  if (!list) return {AreaSearch::kAbsent, {}};
  std::string bytes = list->Read();
  list->Close();
  return {AreaSearch::kSearched, SearchListBytes(bytes, needle)};
}

}  // namespace sk
