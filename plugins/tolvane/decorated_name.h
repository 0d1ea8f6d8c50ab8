#pragma once
// The symbol name of a function exported under a decorated name, spelled with '$' for '@' (the
// build turns them back after linking: tools/export_names). g++ writes assembly text, where '?'
// needs the name in quotes; clang writes the object file itself and would keep the quotes as part
// of the name.
#if defined(__clang__)
#define ORV_DECORATED_NAME(spelled) __asm__(spelled)
#else
#define ORV_DECORATED_NAME(spelled) __asm__("\"" spelled "\"")
#endif
