# fish completion for brindle-cli
set -l commands templates new rename remove show stamp unstamp watch preview
set -l output_commands stamp unstamp

function __brindle_cli_templates
    brindle-cli templates 2>/dev/null
end

complete -c brindle-cli -f
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version and exit'
complete -c brindle-cli -s h -l help -d 'Print the help and exit'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a templates -d 'List the template library'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a new -d 'Add a template with the default settings'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a rename -d 'Rename a template'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a remove -d 'Remove a template'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a show -d 'Print a template record as JSON'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a stamp -d 'Write a watermarked copy of each PDF'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a unstamp -d 'Write a copy of each PDF without the removable watermarks'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a watch -d 'Stamp each PDF that appears in folders, until stopped'
complete -c brindle-cli -n "not __fish_seen_subcommand_from $commands" -a preview -d 'Draw the first stamped page of a PDF as its watermarked copy will show it'

complete -c brindle-cli -n "__fish_seen_subcommand_from rename remove show" -a '(__brindle_cli_templates)'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp preview watch" -l template -x -a '(__brindle_cli_templates)' -d 'The template to use'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp preview show watch" -l record -r -F -d 'The template record to use'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -l page-range -x -a 'all odd even first' -d 'The pages to stamp'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -l pages -x -d 'The pages to stamp, as 1-3,7,10-,z'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -l replace -d 'Take out earlier removable watermarks first'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -l layer -d 'Make the watermarks removable'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -l keep-signatures -d "Keep a signed file's signatures valid"
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -s j -l jobs -x -d 'Stamp N files at once'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -l output-folder -x -a '(__fish_complete_directories)' -d 'Write the outputs into DIR'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -l source-folder -d 'Write each output beside its source'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -l suffix -x -d "Add TEXT to the source's name"
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -l keep-name -d "Keep the source's name"
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -l no-clobber -d 'Skip a file whose output exists'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -l keep-both -d 'Write beside an output that exists, with a number added'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands preview watch" -l password-file -r -F -d 'Open protected PDF files with the password in FILE'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -l bates-start -x -d 'The first Bates number'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -l bates-digits -x -d 'The digits of a Bates number'
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp watch" -l bates-log -r -F -d "Write each file's Bates numbers as CSV"
complete -c brindle-cli -n "__fish_seen_subcommand_from stamp" -l shard -x -d 'Stamp part K of N of the files'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands" -l files-from -r -F -d 'Take the files listed in FILE too'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands" -l null -d 'The list is separated by NUL characters'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands" -s r -l recursive -d 'Take the .pdf files of folders given'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -l json -d 'Print one JSON object a file'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -s q -l quiet -d 'Print only failures and errors'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands watch" -s v -l verbose -d 'Add page counts and a closing count'
complete -c brindle-cli -n "__fish_seen_subcommand_from $output_commands preview" -k -a '(__fish_complete_suffix .pdf)'
complete -c brindle-cli -n "__fish_seen_subcommand_from preview" -s o -l output -r -F -d 'The picture to write'
complete -c brindle-cli -n "__fish_seen_subcommand_from watch" -a '(__fish_complete_directories)'
