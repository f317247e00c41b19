// Preloaded into the settings writer by the fault tests: a file layer that changes bytes on their
// way to the disk and still reports the write as done in full, as a faulty file system, network
// share or FUSE layer can. A write whose bytes hold KESTRUNE_ALTER_WHEN has each line
// "from<TAB>to" of KESTRUNE_ALTER applied to it, the first `from` replaced by its `to`; every other
// write goes through as it is.
#include <dlfcn.h>
#include <sys/types.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction RealWrite() {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  return real;
}

void Alter(std::string& bytes, std::string_view rules) {
  while (!rules.empty()) {
    const size_t end = rules.find('\n');
    const std::string_view rule = rules.substr(0, end);
    rules = end == std::string_view::npos ? std::string_view() : rules.substr(end + 1);
    const size_t tab = rule.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::string from(rule.substr(0, tab));
    const size_t at = bytes.find(from);
    if (at != std::string::npos) bytes.replace(at, from.size(), rule.substr(tab + 1));
  }
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  const char* when = std::getenv("KESTRUNE_ALTER_WHEN");
  const char* rules = std::getenv("KESTRUNE_ALTER");
  if (when == nullptr || rules == nullptr || data == nullptr) return RealWrite()(fd, data, size);
  std::string bytes(static_cast<const char*>(data), size);
  if (bytes.find(when) == std::string::npos) return RealWrite()(fd, data, size);
  Alter(bytes, rules);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = RealWrite()(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return wrote;
    done += static_cast<size_t>(wrote);
  }
  return static_cast<ssize_t>(size);  // all of it, as the caller asked, whatever reached the disk
}
