# bash completion for brindle-cli

# The template names that start with the word being completed, each quoted
# as the shell reads it back ("My Demo" as My\ Demo), into COMPREPLY.
_brindle_cli_templates()
{
    local name quoted
    COMPREPLY=()
    while IFS= read -r name; do
        printf -v quoted %q "$name"
        [[ $quoted == "$cur"* ]] && COMPREPLY+=("$quoted")
    done < <(brindle-cli templates 2>/dev/null)
}

_brindle_cli()
{
    local cur prev words cword
    _init_completion -s || return

    local commands="templates new rename remove show stamp unstamp watch preview"
    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local command=${words[1]}
    case $prev in
        --record | --files-from | --password-file | --bates-log)
            _filedir
            return
            ;;
        --output-folder)
            _filedir -d
            return
            ;;
        -o | --output)
            _filedir '@(jpg|jpeg|png)'
            return
            ;;
        --template)
            _brindle_cli_templates
            return
            ;;
        --page-range)
            COMPREPLY=($(compgen -W "all odd even first" -- "$cur"))
            return
            ;;
        --pages | --suffix | -j | --jobs | --bates-start | --bates-digits | --shard)
            return
            ;;
    esac
    $split && return

    local options="--help"
    case $command in
        stamp)
            options+=" --record= --template= --page-range= --pages= --replace --layer --keep-signatures
                --bates-start= --bates-digits= --bates-log= --shard=
                --output-folder= --source-folder --suffix= --keep-name --no-clobber --keep-both --password-file= --jobs=
                --files-from= --null --recursive --json --quiet --verbose"
            ;;
        unstamp)
            options+=" --output-folder= --source-folder --suffix= --keep-name --no-clobber --keep-both --password-file=
                --files-from= --null --recursive --json --quiet --verbose"
            ;;
        watch)
            options+=" --record= --template= --page-range= --pages= --replace --layer --keep-signatures
                --bates-start= --bates-digits= --bates-log=
                --output-folder= --source-folder --suffix= --keep-name --no-clobber --keep-both --password-file= --jobs=
                --json --quiet --verbose"
            ;;
        show) options+=" --record=" ;;
        preview) options+=" --record= --template= --output= --password-file=" ;;
        rename | remove)
            if [[ $cur != -* ]]; then
                _brindle_cli_templates
                return
            fi
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    case $command in
        stamp | unstamp) _filedir pdf ;;
        preview) _filedir pdf ;;
        watch) _filedir -d ;;
    esac
} && complete -F _brindle_cli brindle-cli
