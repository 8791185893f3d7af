#!/usr/bin/env bash
# Runs the bash completion of snipvault and mkinstall as bash-completion
# does on a Tab, and checks what each offers.
#
# usage: completion_test.sh COMPLETION_DIR SNIPVAULT
set -uo pipefail
dir=$(cd "$1" && pwd)
snipvault_bin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
source "$dir/snipvault"
source "$dir/mkinstall"
snipvault() { "$snipvault_bin" "$@"; }

cd "$work" || exit 1
mkdir sub
touch notes.CDF other.cdf notes.NDX app.mf INSTALL.INF X.EX_ readme.txt
printf 'hello' | snipvault --store notes.CDF --subject Greeting >/dev/null
printf 'again' | snipvault --store notes.CDF --subject 'Good bye' >/dev/null

failed=0
# complete "WORDS ... CURRENT" EXPECTED: the words typed, the last one being
# completed, and the offers sorted and joined by spaces.
expect() {
  local line=$1 want=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  "_${COMP_WORDS[0]}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ')
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line<Tab>' offers '$got', not '$want'"
    failed=1
  fi
}

expect "snipvault --l" "--list"
expect "snipvault -" "--help --list --read --store --version -h"
expect "snipvault " "notes.CDF other.cdf sub"
expect "snipvault --list " "notes.CDF other.cdf sub"
expect "snipvault --read notes.CDF " "Good bye Greeting"
expect "snipvault --read notes.CDF Gr" "Greeting"
expect "snipvault --store notes.CDF --s" "--source --subject"
expect "snipvault --store notes.CDF --subject " ""
expect "mkinstall " "--help -h build compress dump expand"
expect "mkinstall build " "app.mf sub"
expect "mkinstall build app.mf -" "--installer -o"
expect "mkinstall build app.mf -o " "sub"
expect "mkinstall dump " "INSTALL.INF sub"
expect "mkinstall expand " "X.EX_ sub"
expect "mkinstall compress n" "notes.CDF notes.NDX"

[ $failed -eq 0 ] && echo "ok: snipvault's and mkinstall's completions"
exit $failed
