unique_identifiers.ofx:48:1: warning: Duplicate UNIQUEID in <STOCKINFO> [security-uniqueness]
unique_identifiers.ofx:70:1: warning: Duplicate UNIQUEID in <MFINFO> [security-uniqueness]
unique_identifiers.ofx:81:1: warning: Duplicate UNIQUEID in <MFINFO> [security-uniqueness]
