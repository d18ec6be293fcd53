# Sourced by the "check catches" scripts: runs an include check on a made-up
# tree that keeps the rule, then once per bad line added to a fresh tree.
# The caller sets `check`, `tree` and `name` and defines `fresh` (which makes
# the good tree); each bad case is "path:line".
fail() { echo "$name: $*" >&2; exit 1; }

expect_catches() { # bad-case...
  fresh
  bash "$check" "$tree" >/dev/null || fail "a tree that keeps the rule was refused"
  local bad file
  for bad in "$@"; do
    fresh
    file=${bad%%:*}
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "${bad#*:}" >>"$tree/$file"
    if bash "$check" "$tree" >/dev/null 2>&1; then
      fail "'${bad#*:}' in $file was not caught"
    fi
  done
}
