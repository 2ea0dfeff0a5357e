# bash completion for stockmarket                          -*- shell-script -*-
#
# Completes the options; folders for -d/--data and -o/--output-dir (and "-" for the latter), files
# for --codes (and "-"); the formats after --format; after --sort the fields (after a "+" or a
# comma too) that every answer of rows named before it has, or those of any of them when none is
# named, and after --per one of the same fields; the widths after the --every of --bars; and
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

# Prints the columns --sort takes for an answer of rows (list, list-code, summary, market,
# market-stock, market-day or bars), as the program's csv headers name them; its messages name the same.
_stockmarket_fields()
{
    case $1 in
        list) echo "code day_count first_date last_date trade_count" ;;
        list-code) echo "code date trade_count" ;;
        summary) echo "code date open high low close volume value vwap trade_count high_time low_time" ;;
        market) echo "code date open high low close volume value vwap trade_count high_time low_time prev_close change gap" ;;
        market-stock) echo "code from to open high low close volume value vwap trade_count day_count prev_close change high_date low_date" ;;
        market-day) echo "date stock_count advancers decliners unchanged volume value trade_count" ;;
        bars) echo "code date start end open high low close volume value vwap trade_count datetime" ;;
    esac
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
    # data (the market folder), folder, file, number, window, code, date, field, width,
    # maybe-code (--list's optional code), maybe-date (the optional date of --summary, --chart and --plot) or
    # maybe-every (the optional --every of --bars), grouping, or maybe-by-or-every (the optional
    # --by or --every of --market). `tables` lists the answers of rows named.
    local data=. pending=() tables=() i word ended=false
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if ((${#pending[@]})); then
            [[ $word == "=" ]] && continue
            if [[ ${pending[0]} != maybe-* || $word != -* ]]; then
                [[ ${pending[0]} == data ]] && data=$word
                [[ ${pending[0]} == maybe-code ]] && tables[${#tables[@]} - 1]=list-code
                [[ ${pending[0]} == grouping ]] && tables[${#tables[@]} - 1]=market-$word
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
            --memory | --limit | --average | --min-volume) pending=(number) ;;
            --shard) pending=(shard) ;;
            --codes | --merge) pending=(file) ;;
            --between) pending=(window) ;;
            --sort) pending=(field) ;;
            --per) pending=(per-field) ;;
            # The --every after --market's date makes its rows bars.
            --every)
                pending=(width)
                [[ ${tables[${#tables[@]} - 1]-} == market ]] && tables[${#tables[@]} - 1]=bars
                ;;
            --by) pending=(grouping) ;;
            --by=*) tables[${#tables[@]} - 1]=market-${word#--by=} ;;
            --highest | --lowest | --report) pending=(code date) ;;
            --market) pending=(date maybe-by-or-every); tables+=(market) ;;
            --bars) pending=(code date maybe-every); tables+=(bars) ;;
            --list) pending=(maybe-code); tables+=(list) ;;
            --list=*) tables+=(list-code) ;;
            --summary) pending=(code maybe-date); tables+=(summary) ;;
            --chart | --plot) pending=(code maybe-date) ;;
        esac
    done
    $ended && return

    local want=${pending[0]-}
    if $split; then
        case $prev in
            --data) want=data ;;
            --output-dir) want=folder ;;
            --threads | --memory | --limit | --average | --min-volume) want=number ;;
            --shard) want=shard ;;
            --codes | --merge) want=file ;;
            --between) want=window ;;
            --format) want=format ;;
            --sort) want=field ;;
            --per) want=per-field ;;
            --every) want=width ;;
            --by) want=grouping ;;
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
        file)
            [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
            if declare -F _filedir >/dev/null 2>&1; then
                _filedir
            else
                compopt -o filenames 2>/dev/null
                mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
            fi
            ;;
        number | window | date | maybe-date) ;;
        format)
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "text csv tsv json ndjson" -- "$cur")
            ;;
        field | per-field)
            local fields table field offered
            if ((${#tables[@]} == 0)); then
                fields=$(for table in list list-code summary market market-stock market-day bars; do _stockmarket_fields $table; done)
            else
                fields=$(_stockmarket_fields "${tables[0]}")
                for table in "${tables[@]:1}"; do
                    offered=$(_stockmarket_fields "$table")
                    fields=$(for field in $fields; do [[ " $offered " == *" $field "* ]] && echo "$field"; done)
                done
            fi
            # The field being typed is the last after a comma, after its "+"; --per takes one
            # field as it is.
            local before= typed=$cur plus=
            if [[ $want == field ]]; then
                before=${cur%"${cur##*,}"} typed=${cur##*,}
                [[ $typed == +* ]] && plus=+ typed=${typed#+}
            fi
            for field in $(printf '%s\n' $fields | sort -u); do
                [[ $field == "$typed"* ]] && COMPREPLY+=("$before$plus$field")
            done
            ;;
        width)
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "30s 1m 5m 15m 1h 1d" -- "$cur")
            ;;
        grouping)
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "stock day" -- "$cur")
            ;;
        maybe-by-or-every)
            [[ $cur == -* ]] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "--by --every" -- "$cur")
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
            --no-header --ascii --average --full --lazy --memory --sort --limit --per --codes --between --min-volume --shard --partial
            --merge
            --highest --lowest --report --list --check --summary --market --by --bars --chart --plot --"
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$options" -- "$cur")
    fi
}

complete -F _stockmarket stockmarket
