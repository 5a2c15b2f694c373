charset_1252.ofx:14:24: error: <TRNAMT> should be less than or equal to zero in <STMTTRN> (FITID café 1): <TRNAMT>12.00, <TRNTYPE>DEBIT [sign]
charset_1252.ofx:14:37: error: Duplicate FITID in <STMTTRN> (FITID café 1) [fitid-uniqueness]
charset_1252.ofx:13:37: note: <FITID>café 1 also stands here
