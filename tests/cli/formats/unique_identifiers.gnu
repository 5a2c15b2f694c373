unique_identifiers.ofx:48:1: warning: Duplicate UNIQUEID in <STOCKINFO> [security-uniqueness]
unique_identifiers.ofx:103:1: note: <UNIQUEID>ID1 also stands here
unique_identifiers.ofx:70:1: warning: Duplicate UNIQUEID in <MFINFO> [security-uniqueness]
unique_identifiers.ofx:59:1: note: <UNIQUEID>ID2 also stands here
unique_identifiers.ofx:81:1: warning: Duplicate UNIQUEID in <MFINFO> [security-uniqueness]
unique_identifiers.ofx:59:1: note: <UNIQUEID>ID2 also stands here
