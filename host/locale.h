// What the host says about the person's screen: whether standard output
// and standard error are a terminal, and whether the locale's character
// set is UTF-8. Which character set text then gets is frame/charset.h's
// decision.
#pragma once

namespace geos {

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// The character set of the locale the environment names (LC_ALL, LC_CTYPE,
// LANG) is UTF-8. For a locale that this machine does not have, its name
// says: "de_DE.UTF-8" and "en_US.utf8" are, "de_DE" and "C" are not.
bool LocaleUsesUtf8();

}  // namespace geos
