#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the symbols and ELF header of a delivered library against a rules file.
#   check-object.sh NM READELF LIBRARY RULES...
# Rules, one a line ('#' starts a comment):
#   elf REGEX           a line of 'readelf -h' matches (all such rules must hold)
#   flags REGEX         the ELF flags line matches
#   undefined REGEX     an undefined symbol is allowed when it matches one such rule
#   defined SYMBOL      defined and global (T, D, B, R)
#   weak SYMBOL         defined weak (W, V)
#   local SYMBOL        not exported: absent or local only
#   alias A B           A and B are defined at the same address
#   members N           the library holds exactly N objects
#   nosection REGEX     no section's name matches (e.g. static constructors)
set -euo pipefail
nm=$1 readelf=$2 lib=$3
shift 3

fail=0
complain() { echo "FAIL: $*"; fail=1; }

symbols=$("$nm" "$lib" 2>/dev/null | awk 'NF >= 2')
exported=$("$nm" -C --defined-only --extern-only "$lib" 2>/dev/null | awk 'NF >= 3 {$1 = $2 = ""; print}')
header=$("$readelf" -h "$lib")
sections=$("$readelf" -S -W "$lib" | sed -n 's/^ *\[ *[0-9]*\] *\([^ ]*\).*/\1/p')
undefined=$(awk '$1 == "U" {print $2}' <<<"$symbols" | sort -u)
allowed=()

while read -r kind a b; do
    case "$kind" in
    "" | "#"*) continue ;;
    elf) grep -Eq "$a${b:+ $b}" <<<"$header" || complain "ELF header lacks /$a${b:+ $b}/" ;;
    flags) grep -E '^ *Flags:' <<<"$header" | grep -Eq "$a" || complain "ELF flags lack /$a/" ;;
    undefined) allowed+=("$a") ;;
    defined) awk -v s="$a" '$3 == s && $2 ~ /^[TDBR]$/ {found=1} END {exit !found}' <<<"$symbols" ||
        complain "$a is not defined global" ;;
    weak) awk -v s="$a" '$3 == s && $2 ~ /^[WV]$/ {found=1} END {exit !found}' <<<"$symbols" ||
        complain "$a is not defined weak" ;;
    local) ! grep -Eq "(^|[ :])$a(\(|$)" <<<"$exported" || complain "$a is exported" ;;
    alias)
        addr_a=$(awk -v s="$a" '$3 == s {print $1}' <<<"$symbols")
        addr_b=$(awk -v s="$b" '$3 == s {print $1}' <<<"$symbols")
        [ -n "$addr_a" ] && [ "$addr_a" = "$addr_b" ] || complain "$a ($addr_a) is not at the address of $b ($addr_b)" ;;
    nosection) ! grep -Eq "^($a)$" <<<"$sections" || complain "a section matches /$a/" ;;
    members)
        n=$(ar t "$lib" | wc -l)
        [ "$n" -eq "$a" ] || complain "$lib holds $n objects, not $a" ;;
    *) complain "unknown rule '$kind'" ;;
    esac
done < <(cat "$@")

for sym in $undefined; do
    ok=0
    for re in "${allowed[@]}"; do
        [[ "$sym" =~ ^($re)$ ]] && { ok=1; break; }
    done
    [ $ok -eq 1 ] || complain "undefined symbol $sym is not a platform service"
done

[ $fail -eq 0 ] && echo "$(basename "$lib"): every rule holds ($*)"
exit $fail
