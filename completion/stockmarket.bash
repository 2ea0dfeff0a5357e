# bash completion for stockmarket                          -*- shell-script -*-
#
# Completes the options; folders for -d/--data and -o/--output-dir (and "-" for the latter); the
# formats after --format; the fields after --sort; the widths after the --every of --bars; and
# for --highest, --lowest, --report, --list, --summary, --bars, --chart and --plot the stock codes
# of the market that the command line loads: the folder of the last -d/--data before the word,
# else the current folder.
# Works with the bash-completion helpers when they are loaded and, more plainly, without them.

# Prints the codes listed in <folder>/code_index.txt, one a line, without a CR before the line end.
_stockmarket_codes()
{
    local folder=$1 line
    case $folder in
        "~") folder=$HOME ;;
        "~/"*) folder=$HOME/${folder#"~/"} ;;
    esac
    [[ -r $folder/code_index.txt ]] || return 0
    while IFS= read -r line || [[ -n $line ]]; do
        line=${line%$'\r'}
        [[ -n $line ]] && printf '%s\n' "$line"
    done <"$folder/code_index.txt"
}

_stockmarket_folders()
{
    if declare -F _filedir >/dev/null 2>&1; then
        _filedir -d
    else
        compopt -o filenames 2>/dev/null
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "$cur")
    fi
}

_stockmarket()
{
    local cur prev words cword split=false
    if declare -F _init_completion >/dev/null 2>&1; then
        _init_completion -s || return
    else
        COMPREPLY=()
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${words[cword]}
        prev=${words[cword - 1]}
        # Without the helpers "--data=x" arrives as the three words "--data", "=" and "x".
        [[ $cur == "=" ]] && cur=
    fi

    # Reads the words before the current one. `pending` lists what the option at hand still takes:
    # data (the market folder), folder, number, code, date, field, width, maybe-code (--list's
    # optional code), maybe-date (the optional date of --summary, --chart and --plot) or
    # maybe-every (the optional --every of --bars).
    local data=. pending=() i word ended=false
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if ((${#pending[@]})); then
            [[ $word == "=" ]] && continue
            if [[ ${pending[0]} != maybe-* || $word != -* ]]; then
                [[ ${pending[0]} == data ]] && data=$word
                pending=("${pending[@]:1}")
                continue
            fi
            pending=()
        fi
        case $word in
            --) ended=true; break ;;
            -d | --data) pending=(data) ;;
            --data=*) data=${word#--data=} ;;
            -d?*) data=${word#-d} ;;
            -o | --output-dir) pending=(folder) ;;
            -j | --threads) pending=(number) ;;
            --format) pending=(format) ;;
            --memory | --limit | --average) pending=(number) ;;
            --sort) pending=(field) ;;
            --every) pending=(width) ;;
            --highest | --lowest | --report) pending=(code date) ;;
            --market) pending=(date) ;;
            --bars) pending=(code date maybe-every) ;;
            --list) pending=(maybe-code) ;;
            --summary | --chart | --plot) pending=(code maybe-date) ;;
        esac
    done
    $ended && return

    local want=${pending[0]-}
    if $split; then
        case $prev in
            --data) want=data ;;
            --output-dir) want=folder ;;
            --threads | --memory | --limit | --average) want=number ;;
            --format) want=format ;;
            --sort) want=field ;;
            --every) want=width ;;
            --list) want=maybe-code ;;
            *) return ;;
        esac
    fi

    local code
    case $want in
        data) _stockmarket_folders ;;
        folder)
            [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
            _stockmarket_folders
            ;;
        number | date | maybe-date) ;;
        format)
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "text csv tsv json ndjson" -- "$cur")
            ;;
        field)
            local fields="open high low close volume value vwap trade_count day_count prev_close change"
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$fields" -- "$cur")
            ;;
        width)
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "30s 1m 5m 15m 1h 1d" -- "$cur")
            ;;
        maybe-every)
            [[ $cur == -* ]] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "--every" -- "$cur")
            ;;
        code | maybe-code)
            while IFS= read -r code; do
                [[ $code == "$cur"* ]] && COMPREPLY+=("$code")
            done < <(_stockmarket_codes "$data")
            ;;
    esac
    if [[ -z $want || ($want == maybe-* && (-z $cur || $cur == -*)) ]]; then
        local options="-h --help -V --version -j --threads -d --data -o --output-dir --format
            --no-header --ascii --average --lazy --memory --sort --limit
            --highest --lowest --report --list --check --summary --market --bars --chart --plot --"
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$options" -- "$cur")
    fi
}

complete -F _stockmarket stockmarket
