# fuzz_options FILE: the settings of a fuzz target's .options file (its
# [libfuzzer] section, "name = value" lines) as libFuzzer flags, one a line;
# nothing when there is no such file. Sourced by the scripts that run targets.
fuzz_options() {
  [ -f "$1" ] || return 0
  awk '/^[ \t]*\[/ { on = $0 ~ /^[ \t]*\[libfuzzer\][ \t]*$/; next }
       on && /=/ && !/^[ \t]*[#;]/ { gsub(/[ \t]/, ""); print "-" $0 }' "$1"
}
