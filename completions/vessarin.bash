# bash completion for vessarin: its option words. /t, /s and /d take their text right after
# the letter, so they are offered without a space after them.
_vessarin()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local words='--json --help --version -? /? /t /s /d -t -s -d'
    local IFS=$'\n'
    COMPREPLY=($(compgen -W "${words// /$'\n'}" -- "$current"))
    case ${COMPREPLY[0]-} in
    [/-][tsd]) [ ${#COMPREPLY[@]} = 1 ] && compopt -o nospace ;;
    esac
}
complete -F _vessarin vessarin
