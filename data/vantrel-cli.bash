# Bash completion for vantrel-cli: its options, file names after an option that
# takes a file, and the words an option takes (in or mm after --units, left or
# right after --side).
#
# The options are read from the --help of the program being completed, so that
# the completion offers what that program accepts: an option that takes FILE
# completes file names, one that takes TEXT:{a,b} completes a and b, and one
# that takes a number completes nothing.

# Fills _vantrel_cli_options with the program's options and _vantrel_cli_argument
# with what each takes (empty for a flag). The help is read once per program.
_vantrel_cli_read_help() {
  local program=$1 line
  [[ ${_vantrel_cli_help_of-} == "$program" ]] && return 0
  [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
  _vantrel_cli_options=()
  declare -gA _vantrel_cli_argument=()
  while IFS= read -r line; do
    # An option line: two blanks, the option, and after one blank what it takes;
    # the description stands further on after several blanks.
    [[ $line =~ ^\ +(-[a-zA-Z],)?(--[a-zA-Z0-9][a-zA-Z0-9-]*)(\ ([^ ]+))? ]] || continue
    _vantrel_cli_options+=("${BASH_REMATCH[2]}")
    _vantrel_cli_argument[${BASH_REMATCH[2]}]=${BASH_REMATCH[4]}
  done < <("$program" --help 2>/dev/null)
  ((${#_vantrel_cli_options[@]} > 0)) && _vantrel_cli_help_of=$1
  return 0
}

_vantrel_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} option=
  ((COMP_CWORD > 0)) && option=${COMP_WORDS[COMP_CWORD - 1]}
  # --units=mm: "=" is a word break, so the words are --units, = and mm.
  if [[ $cur == "=" ]]; then
    cur=
  elif [[ $option == "=" ]] && ((COMP_CWORD > 1)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()
  _vantrel_cli_read_help "${COMP_WORDS[0]}"

  local argument=
  [[ $option == --* ]] && argument=${_vantrel_cli_argument[$option]-}
  case $argument in
    FILE)
      if declare -F _filedir >/dev/null; then
        _filedir
      else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      fi
      return 0
      ;;
    *:{*})
      local words=${argument#*:\{}
      words=${words%\}}
      mapfile -t COMPREPLY < <(compgen -W "${words//,/ }" -- "$cur")
      return 0
      ;;
    ?*)
      # A number or other free value: nothing to offer.
      return 0
      ;;
  esac
  mapfile -t COMPREPLY < <(compgen -W "${_vantrel_cli_options[*]}" -- "$cur")
  return 0
}

complete -F _vantrel_cli vantrel-cli
