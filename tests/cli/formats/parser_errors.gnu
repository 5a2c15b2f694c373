parser_errors.ofx:14:2: error: Tag name is not an OFX name [parser-102]
parser_errors.ofx:16:1: error: End tag closes no open aggregate [parser-104]
