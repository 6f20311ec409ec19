# bash completion for velmora-cli
_velmora_cli() {
    local cur prev command
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "check fix repair report --help --version" -- "$cur")
        return
    fi
    command=${COMP_WORDS[1]}
    if [[ $command == report ]] && ((COMP_CWORD == 2)); then
        mapfile -t COMPREPLY < <(compgen -W "merge" -- "$cur")
        return
    fi
    case $prev in
    --output)
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    --csv | --html | --reference)
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        local options="--json --quiet --help"
        case $command in
        check) options+=" --csv --html" ;;
        fix) options+=" --output --no-copies --verify --salvage --continue-after-failure" ;;
        repair) options+=" --output --reference" ;;
        report) options+=" --csv --html" ;;
        esac
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    if [[ $command == report ]]; then
        mapfile -t COMPREPLY < <(compgen -f -X '!*.jsonl' -- "$cur")
        compopt -o plusdirs 2>/dev/null
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
    compopt -o filenames 2>/dev/null
}
complete -F _velmora_cli velmora-cli
