// What the host says about the person's screen: whether standard output is
// a terminal, and whether the locale's character set is UTF-8. Which
// character set text then gets is frame/charset.h's decision.
#pragma once

namespace geos {

bool StandardOutputIsTerminal();

// The character set of the locale the environment names (LC_ALL, LC_CTYPE,
// LANG) is UTF-8. A locale that this machine does not have is not.
bool LocaleUsesUtf8();

}  // namespace geos
