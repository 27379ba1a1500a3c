# fish completion for brindle
complete -c brindle -s h -l help -d 'Print the help and exit'
complete -c brindle -l version -d 'Print the version and exit'
complete -c brindle -k -x -a '(__fish_complete_suffix .pdf)'
