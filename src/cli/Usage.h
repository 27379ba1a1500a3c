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
    "  stamp (--record FILE | --template NAME)\n"
    "        [--page-range all|odd|even|first | --pages LIST] [--replace] [--layer] [--keep-signatures]\n"
    "        [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [-j N] [--] PDF...\n"
    "                                write a watermarked copy of each PDF, N at once (default: one\n"
    "                                per core); LIST as \"1-3,7,10-,z\" (z the last page, r2 the\n"
    "                                second from the end); --replace takes out Brindle's earlier\n"
    "                                removable watermarks first; --layer makes the watermarks\n"
    "                                removable (a layer viewers can hide); --keep-signatures keeps\n"
    "                                a signed file's signatures valid (its unsigned original stays\n"
    "                                readable inside the copy)\n"
    "  unstamp [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [--] PDF...\n"
    "                                write a copy of each PDF without Brindle's watermarks\n"
    "  preview (--record FILE | --template NAME) -o OUT.jpg|OUT.png [--] PDF\n"
    "                                the first page of PDF with the template on it\n";
