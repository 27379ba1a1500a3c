#pragma once

// The usage text of brindle-cli, printed before anything else is loaded.
inline constexpr char cliUsage[] =
    "usage: brindle-cli COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  templates                     list the template library, creating it when missing\n"
    "  new NAME                      add a template with the default settings\n"
    "  rename OLD NEW                rename a template, keeping its place and settings\n"
    "  remove NAME                   remove a template\n"
    "  show (NAME | --record FILE)   print a template record as JSON\n"
    "  stamp (--record FILE | --template NAME) [--page-range all|odd|even|first]\n"
    "        [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [-j N] [--] PDF...\n"
    "                                write a watermarked copy of each PDF, N at once\n"
    "                                (default: one per core)\n"
    "  preview (--record FILE | --template NAME) -o OUT.jpg|OUT.png [--] PDF\n"
    "                                the first page of PDF with the template on it\n";
