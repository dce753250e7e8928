# Sourced by the scripts that look at an editor under Xvfb through ovhost edit; they set $ovhost
# and $scratch first.
# editor_shot PLUGIN SIZE [ovhost edit options...]: opens PLUGIN's editor, of SIZE (WxH), and
# prints ovhost's output; fails on anything written to stderr and on a window left behind.
editor_shot() {
  local plugin=$1 size=$2 output
  shift 2
  output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$ovhost" edit "$plugin" "$@" 2>"$scratch/stderr")
  printf '%s\n' "$output"
  [[ ! -s $scratch/stderr ]] || { cat "$scratch/stderr" >&2; return 1; }
  [[ $output =~ editor\ $size,\ [0-9]+\ idle\ calls,\ 0\ windows\ left$ ]]
}
