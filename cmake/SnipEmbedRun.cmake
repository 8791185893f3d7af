# Script mode: writes OUT, a C++ file holding the bytes of IN as SYMBOL.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}"
  "// Generated from ${IN}; do not edit.\n"
  "extern const char ${SYMBOL}[];\n"
  "extern const unsigned ${SYMBOL}_size;\n"
  "alignas(8) const char ${SYMBOL}[] = {${bytes}0x00};\n"
  "const unsigned ${SYMBOL}_size = ${size};\n")
