# bash completion for basify: its options, the dialects, and file names for SOURCE and
# LISTING ("-" is standard input or output).

_basify() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local word options_done=0
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $word == -- ]] && options_done=1
    done
    if ((!options_done)); then
        case $cur in
            --dialect=*)
                COMPREPLY=($(compgen -W "qbasic gwbasic" -- "${cur#--dialect=}"))
                return
                ;;
            --wrap=*)
                COMPREPLY=($(compgen -W "20 40 60 72 78 80" -- "${cur#--wrap=}"))
                return
                ;;
            -*)
                COMPREPLY=($(compgen -W "--lf --utf8 --quotes --wrap --wrap= --dialect=
                    --help --version --" -- "$cur"))
                [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace
                return
                ;;
        esac
    fi
    compopt -o filenames
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _basify basify
