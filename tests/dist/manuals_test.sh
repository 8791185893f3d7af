#!/usr/bin/env bash
# Checks the manual pages the build made: man and lexgrog read them without
# a warning, and each says what its program's --help says: the same options
# (in SYNOPSIS and OPTIONS), the same commands and the same exit statuses.
#
# usage: manuals_test.sh MANUAL_DIR SNIPVAULT MKINSTALL INSTALL
set -euo pipefail
mandir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Options named in a text: --word and -x, without what follows an '='.
options() { { grep -oE -- '(^|[][ ,|(])--?[a-z][a-z-]*' || true; } | sed -E 's/^[][ ,|(]//' | LC_ALL=C sort -u; }
# The sections NAME... of a rendered manual.
section() { local IFS='|'; awk -v s="|$*|" '/^[A-Z][A-Z ]*$/ { on = index(s, "|" $0 "|") > 0; next } on'; }
# Exit statuses: "N word" after "Exit status:" in a help text.
help_statuses() { sed -n '/^Exit status:/,/^$/p' | { grep -oE '(^|[ ,:])[0-9]+ [a-z]' || true; } | grep -oE '[0-9]+' | sort -n | tr '\n' ' '; }
man_statuses() { section "EXIT STATUS" | { grep -oE '^ +[0-9]+ *$' || true; } | tr -d ' ' | sort -n | tr '\n' ' '; }

check() {
  local page=$1 program=$2
  local file=$mandir/$page.1
  [ -s "$file" ] || { fail "$page.1 was not made"; return; }
  local warnings
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1: man warns: $warnings"
  lexgrog "$file" | grep -q ": \"$page - " || fail "$page.1: lexgrog finds no NAME line: $(lexgrog "$file")"

  MANWIDTH=250 man -E UTF-8 -l "$file" 2>/dev/null | col -b >"$work/$page.txt"
  "$program" --help >"$work/$page.help"
  local in_help in_man
  in_help=$(options <"$work/$page.help")
  in_man=$(section SYNOPSIS OPTIONS COMMANDS <"$work/$page.txt" | options)
  [ "$in_help" = "$in_man" ] ||
    fail "$page: --help and the manual name other options:$(diff <(echo "$in_help") <(echo "$in_man") | grep '^[<>]' | tr '\n' ' ')"
  local s_help s_man
  s_help=$(help_statuses <"$work/$page.help")
  s_man=$(man_statuses <"$work/$page.txt")
  [ -n "$s_help" ] && [ "$s_help" = "$s_man" ] ||
    fail "$page: exit statuses '$s_help' in --help, '$s_man' in the manual"
}

check snipvault "$2"
check mkinstall "$3"
check mkinstall-installer "$4"

# mkinstall's commands: the same in its help's usage and the manual's SYNOPSIS.
cmds_help=$(grep -oE '^ *(usage:)? *mkinstall [a-z]+' "$work/mkinstall.help" | awk '{print $NF}' | sort -u)
cmds_man=$(section SYNOPSIS <"$work/mkinstall.txt" | grep -oE '^ *mkinstall [a-z]+' | awk '{print $NF}' | sort -u)
[ "$cmds_help" = "$cmds_man" ] && [ -n "$cmds_help" ] ||
  fail "mkinstall's commands: '$cmds_help' in --help, '$cmds_man' in the manual"

# The installer's manual is not one apropos could mistake for install(1).
grep -q '^install' <(lexgrog "$mandir/mkinstall-installer.1" | sed 's/.*: "//') &&
  fail "the installer's manual is indexed under install"

[ $failed -eq 0 ] && echo "ok: three manuals agree with --help"
exit $failed
