# Bash completion of qzmap: its subcommands, each one's options (those of
# the step a word of `run` belongs to), export's formats, the sides
# generate makes, and file and folder names for the rest. Installed as
# share/bash-completion/completions/qzmap; it needs no helper of the
# bash-completion package. Each list matches `qzmap SUB --help`, which a
# test checks.

_qzmap_subcommands="generate import invert sea flip preview view run info export"
_qzmap_steps="invert sea flip preview"

# The options of a subcommand, or of a step of run.
_qzmap_options() {
  local common="-h --help"
  local edit="-o --out --force --parents --threads"
  local picture="-W --width -H --height -e --exaggeration --azimuth --elevation --fov --top"
  case $1 in
    generate) echo "$common -s --size -l --sea-level --seed --clock-seed --force --parents --threads" ;;
    import) echo "$common -r --height-range -l --sea-level --offset --lowest --highest --cells" \
                 "--force --parents --threads" ;;
    invert | flip) echo "$common $edit" ;;
    sea) echo "$common $edit -l --level --land" ;;
    preview) echo "$common $picture --parents --threads" ;;
    view) echo "$common $picture" ;;
    run) echo "$common -o --out --force --parents --threads" ;;
    info) echo "$common --json" ;;
    export) echo "$common --parents -f --format --cells --offset -e --exaggeration --geometry-only --threads" ;;
    step-sea) echo "-l --level --land" ;;
    step-preview) echo "$picture --parents" ;;
  esac
}

# Options followed by a value of their own.
_qzmap_takes_value() {
  case $1 in
    -s | --size | -l | --sea-level | --seed | --threads | -r | --height-range | --offset | \
      --lowest | --highest | -o | --out | --level | --land | -W | --width | -H | --height | \
      -e | --exaggeration | --azimuth | --elevation | --fov | -f | --format) return 0 ;;
  esac
  return 1
}

_qzmap() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$_qzmap_subcommands help --help --version" -- "$cur")
    return
  fi
  local sub=${COMP_WORDS[1]}
  if [[ $sub == help ]]; then
    ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "$_qzmap_subcommands" -- "$cur")
    return
  fi
  # run's words from its first step on are the steps': the last step named
  # before the word is the one it belongs to. Values and MAP name none.
  local scope=$sub positionals=0 i word
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == -* ]]; then
      _qzmap_takes_value "$word" && ((i++))
      continue
    fi
    ((positionals++))
    if [[ $sub == run ]] && ((positionals > 1)) && [[ " $_qzmap_steps " == *" $word "* ]]; then
      scope=step-$word
    fi
  done
  case $prev in
    -f | --format)
      mapfile -t COMPREPLY < <(compgen -W "raw png obj glb" -- "$cur")
      return ;;
    -s | --size)
      [[ $sub == generate ]] && mapfile -t COMPREPLY < <(compgen -W "256 512 1024 2048 4096" -- "$cur")
      return ;;
    -o | --out)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
  esac
  # A number is typed, not completed.
  _qzmap_takes_value "$prev" && return
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_qzmap_options "$scope")" -- "$cur")
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  # After run's MAP, a word may start a step.
  if [[ $sub == run ]] && ((positionals >= 1)); then
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$_qzmap_steps" -- "$cur")
  fi
}
complete -F _qzmap qzmap
