#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <clocale>
#include <string>

#include "host/locale.h"

namespace geos {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool LocaleUsesUtf8() {
  // The tools themselves work in the "C" locale (their letter tests and
  // case changes are for ASCII and code page 437 bytes); the user's locale
  // is only asked for its character set and then put back.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

}  // namespace geos
