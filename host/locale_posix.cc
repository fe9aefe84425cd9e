#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "host/locale.h"

namespace geos {
namespace {

// The locale the environment names for the character type, as setlocale
// looks for it: LC_ALL, else LC_CTYPE, else LANG, the first that is set.
std::string NamedLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The codeset part of a locale name (language_TERRITORY.codeset@modifier)
// is UTF-8, however written. A locale that is named but not installed (as
// in many containers) still tells what the terminal shows.
bool NameSaysUtf8(const std::string& name) {
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  std::string codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0;
}

}  // namespace

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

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
  } else {
    utf8 = NameSaysUtf8(NamedLocale());
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

}  // namespace geos
