# bash completion for basify: its options, the dialects and widths after --dialect= and
# --wrap=, and file names for SOURCE and LISTING ("-" is standard input or output).

_basify() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local word option="" options_done=0
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $word == -- ]] && options_done=1
    done
    # With "=" among the word breaks (bash's default) --dialect=g comes as three words.
    if ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == "=" ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    elif ((COMP_CWORD >= 1)) && [[ $cur == "=" ]]; then
        option=${COMP_WORDS[COMP_CWORD-1]}
        cur=""
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        cur=${cur#*=}
    fi
    if ((!options_done)); then
        case $option in
            --dialect)
                COMPREPLY=($(compgen -W "qbasic gwbasic" -- "$cur"))
                return
                ;;
            --wrap)
                COMPREPLY=($(compgen -W "20 40 60 72 78 80" -- "$cur"))
                return
                ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--lf --utf8 --quotes --wrap --wrap= --dialect= --parts
                --help --version --" -- "$cur"))
            [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
            return
        fi
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _basify basify
