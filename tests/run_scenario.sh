#!/bin/sh
# Runs one scenario script through `sandcrest sim` and checks its exit code.
# A script that must fail (exit 1) or be refused (exit 2) names every line the run
# reports in comments at its top,
#     # wants: LINE: MESSAGE
# and the run must print each of them as SCRIPT:LINE: MESSAGE, and nothing else of the kind.
bin=$1 scn=$2 want=$3
out=$("$bin" sim --quiet "$scn")
rc=$?
printf '%s\n' "$out"
[ "$rc" -eq "$want" ] || { echo "exit code $rc, wanted $want"; exit 1; }
[ "$want" -eq 0 ] && exit 0
wants=$(sed -n 's/^# wants: //p' "$scn")
[ -n "$wants" ] || { echo "no \"# wants: LINE: MESSAGE\" comment names what the run reports"; exit 1; }
status=0
while IFS= read -r w; do
    printf '%s\n' "$out" | grep -qxF -- "$scn:$w" || { echo "not reported: $scn:$w"; status=1; }
done <<WANTS
$wants
WANTS
named=$(printf '%s\n' "$wants" | wc -l)
reported=$(printf '%s\n' "$out" | grep -cF -- "$scn:")
[ "$reported" -eq "$named" ] || { echo "$reported lines reported, $named named"; status=1; }
exit $status
