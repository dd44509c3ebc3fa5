/*
 * Tests the codeset of a locale object built from the environment, leaving the process's own
 * locale unchanged.
 */
#include "host/locale_charset.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstring>

namespace kaven::host {

bool LocaleIsUtf8() {
  const locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return false;
  const char* codeset = nl_langinfo_l(CODESET, loc);
  const bool utf8 = codeset != nullptr &&
                    (std::strcmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
  // Freed only after the comparison, since codeset may point into loc.
  freelocale(loc);
  return utf8;
}

}  // namespace kaven::host
