/*
 * Holds the OFX standard as constant tables and builds from them the Tables that are looked up by
 * name. The constructor gives each name a small id through Intern, hangs element rules and
 * passed-over marks on it, and turns each aggregate's content line into a Model of slots. A second
 * pass over the models works out bit masks and a table from name id to slot, which has to wait
 * until the last name has its id. StandardTables hands out the one shared instance; IsCurrencyCode
 * searches the sorted code lists directly.
 */
#include "standard/StandardTables.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace Standard {
namespace {

// ---------------------------------------------------------------------------
// Enumerations. A value added in a later version carries that version.

constexpr EnumValue kTrnType[] = {
    {"CREDIT"}, {"DEBIT"},     {"INT"},         {"DIV"},       {"FEE"},   {"SRVCHG"},
    {"DEP"},    {"ATM"},       {"POS"},         {"XFER"},      {"CHECK"}, {"PAYMENT"},
    {"CASH"},   {"DIRECTDEP"}, {"DIRECTDEBIT"}, {"REPEATPMT"}, {"OTHER"}, {"HOLD", 200},
};
// A lone word in braces gives no version; among these lists HOLD, above, is the one entry with a
// number.
constexpr EnumValue kAcctType[] = {{"CHECKING"}, {"SAVINGS"}, {"MONEYMRKT"}, {"CREDITLINE"}, {"CD"}};
constexpr EnumValue kSeverity[] = {{"INFO"}, {"WARN"}, {"ERROR"}};
constexpr EnumValue kCorrectAction[] = {{"REPLACE"}, {"DELETE"}};
constexpr EnumValue kBuyType[] = {{"BUY"}, {"BUYTOCOVER"}};
constexpr EnumValue kSellType[] = {{"SELL"}, {"SELLSHORT"}};
constexpr EnumValue kOptBuyType[] = {{"BUYTOOPEN"}, {"BUYTOCLOSE"}};
constexpr EnumValue kOptSellType[] = {{"SELLTOCLOSE"}, {"SELLTOOPEN"}};
constexpr EnumValue kPosType[] = {{"LONG"}, {"SHORT"}};
// Shared by five elements: SUBACCTSEC, SUBACCTFUND, SUBACCTTO, SUBACCTFROM and HELDINACCT. A word
// added here reaches all five.
constexpr EnumValue kSubAcct[] = {{"CASH"}, {"MARGIN"}, {"SHORT"}, {"OTHER"}};
constexpr EnumValue kIncomeType[] = {{"CGLONG"}, {"CGSHORT"}, {"DIV"}, {"INTEREST"}, {"MISC"}};
constexpr EnumValue kOptType[] = {{"PUT"}, {"CALL"}};
constexpr EnumValue kOptAction[] = {{"EXERCISE"}, {"ASSIGN"}, {"EXPIRE"}};
constexpr EnumValue kTferAction[] = {{"IN"}, {"OUT"}};
constexpr EnumValue kSellReason[] = {{"CALL"}, {"SELL"}, {"MATURITY"}};
constexpr EnumValue kRelType[] = {{"SPREAD"}, {"STRADDLE"}, {"NONE"}, {"OTHER"}};
constexpr EnumValue kSecured[] = {{"NAKED"}, {"COVERED"}};
constexpr EnumValue kDebtType[] = {{"COUPON"}, {"ZERO"}};
constexpr EnumValue kDebtClass[] = {{"TREASURY"}, {"MUNICIPAL"}, {"CORPORATE"}, {"OTHER"}};
constexpr EnumValue kCouponFreq[] = {{"MONTHLY"}, {"QUARTERLY"}, {"SEMIANNUAL"}, {"ANNUAL"}, {"OTHER"}};
constexpr EnumValue kCallType[] = {{"CALL"}, {"PUT"}, {"PREFUND"}, {"MATURITY"}};
constexpr EnumValue kAssetClass[] = {{"DOMESTICBOND"}, {"INTLBOND"},  {"LARGESTOCK"}, {"SMALLSTOCK"},
                                     {"INTLSTOCK"},    {"MONEYMRKT"}, {"OTHER"}};
constexpr EnumValue kMfType[] = {{"OPENEND"}, {"CLOSEEND"}, {"OTHER"}};
constexpr EnumValue kStockType[] = {{"COMMON"}, {"PREFERRED"}, {"CONVERTIBLE"}, {"OTHER"}};
constexpr EnumValue kBalType[] = {{"DOLLAR"}, {"PERCENT"}, {"NUMBER"}};
constexpr EnumValue kInv401kSource[] = {{"PRETAX"},   {"AFTERTAX"},  {"MATCH"},       {"PROFITSHARING"},
                                        {"ROLLOVER"}, {"OTHERVEST"}, {"OTHERNONVEST"}};

// Each Enumeration joins a name to one of the lists above. Rows of kElements point at these
// objects, so they need static storage and must be defined before that table. SUBACCT names a list
// shared between elements; the other names are those of the element that uses the list.
constexpr Enumeration kTrnTypes{"TRNTYPE", kTrnType};
constexpr Enumeration kAcctTypes{"ACCTTYPE", kAcctType};
constexpr Enumeration kSeverities{"SEVERITY", kSeverity};
constexpr Enumeration kCorrectActions{"CORRECTACTION", kCorrectAction};
constexpr Enumeration kBuyTypes{"BUYTYPE", kBuyType};
constexpr Enumeration kSellTypes{"SELLTYPE", kSellType};
constexpr Enumeration kOptBuyTypes{"OPTBUYTYPE", kOptBuyType};
constexpr Enumeration kOptSellTypes{"OPTSELLTYPE", kOptSellType};
constexpr Enumeration kPosTypes{"POSTYPE", kPosType};
constexpr Enumeration kSubAccts{"SUBACCT", kSubAcct};
constexpr Enumeration kIncomeTypes{"INCOMETYPE", kIncomeType};
constexpr Enumeration kOptTypes{"OPTTYPE", kOptType};
constexpr Enumeration kOptActions{"OPTACTION", kOptAction};
constexpr Enumeration kTferActions{"TFERACTION", kTferAction};
constexpr Enumeration kSellReasons{"SELLREASON", kSellReason};
constexpr Enumeration kRelTypes{"RELTYPE", kRelType};
constexpr Enumeration kSecureds{"SECURED", kSecured};
constexpr Enumeration kDebtTypes{"DEBTTYPE", kDebtType};
constexpr Enumeration kDebtClasses{"DEBTCLASS", kDebtClass};
constexpr Enumeration kCouponFreqs{"COUPONFREQ", kCouponFreq};
constexpr Enumeration kCallTypes{"CALLTYPE", kCallType};
constexpr Enumeration kAssetClasses{"ASSETCLASS", kAssetClass};
constexpr Enumeration kMfTypes{"MFTYPE", kMfType};
constexpr Enumeration kStockTypes{"STOCKTYPE", kStockType};
constexpr Enumeration kBalTypes{"BALTYPE", kBalType};
constexpr Enumeration kInv401kSources{"INV401KSOURCE", kInv401kSource};

// ---------------------------------------------------------------------------
// Elements: name, value type, the most characters (or digits) it may have.

constexpr ValueKind kText = ValueKind::Text;
constexpr ValueKind kDate = ValueKind::Date;
constexpr ValueKind kAmount = ValueKind::Amount;
constexpr ValueKind kNumber = ValueKind::Number;
constexpr ValueKind kCurrency = ValueKind::Currency;
constexpr ValueKind kBoolean = ValueKind::Boolean;
constexpr ValueKind kEnum = ValueKind::Enumeration;

// One row per element name, whatever aggregate it stands in: NAME has its limit of 32 in STMTTRN,
// PAYEE, BAL and REWARDINFO alike. Enumeration rows leave the limit 0 and point at their list
// instead. The constructor stores the row's address in m_names, so the array must keep static
// storage. A name entered twice would share one id, and the later row would replace the earlier.
constexpr ElementRule kElements[] = {
    // Signon and status
    {"CODE", kNumber, 6},
    {"SEVERITY", kEnum, 0, &kSeverities},
    {"MESSAGE", kText, 255},
    {"DTSERVER", kDate},
    {"USERKEY", kText, 64},
    {"TSKEYEXPIRE", kDate},
    {"LANGUAGE", kText, 3},
    {"DTPROFUP", kDate},
    {"DTACCTUP", kDate},
    {"ORG", kText, 32},
    {"FID", kText, 32},
    {"SESSCOOKIE", kText, 1000},
    {"ACCESSKEY", kText, 1000},
    // Transaction wrappers
    {"TRNUID", kText, 36},
    {"CLTCOOKIE", kText, 32},
    // Accounts
    {"BANKID", kText, 9},
    {"BRANCHID", kText, 22},
    {"ACCTID", kText, 22},
    {"ACCTTYPE", kEnum, 0, &kAcctTypes},
    {"ACCTKEY", kText, 22},
    {"BROKERID", kText, 22},
    // Statements and their transactions
    {"CURDEF", kCurrency},
    {"DTSTART", kDate},
    {"DTEND", kDate},
    {"MKTGINFO", kText, 360},
    {"TRNTYPE", kEnum, 0, &kTrnTypes},
    {"DTPOSTED", kDate},
    {"DTUSER", kDate},
    {"DTAVAIL", kDate},
    {"TRNAMT", kAmount},
    {"FITID", kText, 255},
    {"CORRECTFITID", kText, 255},
    {"CORRECTACTION", kEnum, 0, &kCorrectActions},
    {"SRVRTID", kText, 10},
    {"CHECKNUM", kText, 12},
    {"REFNUM", kText, 32},
    {"SIC", kNumber, 6},
    {"PAYEEID", kText, 12},
    {"NAME", kText, 32},
    {"EXTDNAME", kText, 100},
    {"MEMO", kText, 255},
    {"INV401KSOURCE", kEnum, 0, &kInv401kSources},
    {"BALAMT", kAmount},
    {"DTASOF", kDate},
    {"CURRATE", kAmount},
    {"CURSYM", kCurrency},
    {"CASHADVBALAMT", kAmount},
    {"INTRATEPURCH", kAmount},
    {"INTRATECASH", kAmount},
    {"INTRATEXFER", kAmount},
    {"REWARDBAL", kAmount},
    {"REWARDEARNED", kAmount},
    // Payee
    {"ADDR1", kText, 32},
    {"ADDR2", kText, 32},
    {"ADDR3", kText, 32},
    {"CITY", kText, 32},
    {"STATE", kText, 5},
    {"POSTALCODE", kText, 11},
    {"COUNTRY", kText, 3},
    {"PHONE", kText, 32},
    // Balances
    {"DESC", kText, 80},
    {"BALTYPE", kEnum, 0, &kBalTypes},
    {"VALUE", kAmount},
    {"AVAILCASH", kAmount},
    {"MARGINBALANCE", kAmount},
    {"SHORTBALANCE", kAmount},
    {"BUYPOWER", kAmount},
    // Investment transactions
    {"DTTRADE", kDate},
    {"DTSETTLE", kDate},
    {"REVERSALFITID", kText, 255},
    {"UNIQUEID", kText, 32},
    {"UNIQUEIDTYPE", kText, 10},
    {"UNITS", kAmount},
    {"UNITPRICE", kAmount},
    {"MARKUP", kAmount},
    {"MARKDOWN", kAmount},
    {"COMMISSION", kAmount},
    {"TAXES", kAmount},
    {"FEES", kAmount},
    {"LOAD", kAmount},
    {"WITHHOLDING", kAmount},
    {"TAXEXEMPT", kBoolean},
    {"TOTAL", kAmount},
    {"GAIN", kAmount},
    {"SUBACCTSEC", kEnum, 0, &kSubAccts},
    {"SUBACCTFUND", kEnum, 0, &kSubAccts},
    {"SUBACCTTO", kEnum, 0, &kSubAccts},
    {"SUBACCTFROM", kEnum, 0, &kSubAccts},
    {"HELDINACCT", kEnum, 0, &kSubAccts},
    {"LOANID", kText, 32},
    {"LOANPRINCIPAL", kAmount},
    {"LOANINTEREST", kAmount},
    {"DTPAYROLL", kDate},
    {"PRIORYEARCONTRIB", kBoolean},
    {"STATEWITHHOLDING", kAmount},
    {"PENALTY", kAmount},
    {"ACCRDINT", kAmount},
    {"BUYTYPE", kEnum, 0, &kBuyTypes},
    {"SELLTYPE", kEnum, 0, &kSellTypes},
    {"RELFITID", kText, 255},
    {"OPTBUYTYPE", kEnum, 0, &kOptBuyTypes},
    {"OPTSELLTYPE", kEnum, 0, &kOptSellTypes},
    {"SHPERCTRCT", kNumber},
    {"OPTACTION", kEnum, 0, &kOptActions},
    {"INCOMETYPE", kEnum, 0, &kIncomeTypes},
    {"SELLREASON", kEnum, 0, &kSellReasons},
    {"AVGCOSTBASIS", kAmount},
    {"RELTYPE", kEnum, 0, &kRelTypes},
    {"SECURED", kEnum, 0, &kSecureds},
    {"OLDUNITS", kAmount},
    {"NEWUNITS", kAmount},
    {"NUMERATOR", kAmount},
    {"DENOMINATOR", kAmount},
    {"FRACCASH", kAmount},
    {"TFERACTION", kEnum, 0, &kTferActions},
    {"POSTYPE", kEnum, 0, &kPosTypes},
    {"DTPURCHASE", kDate},
    // Positions
    {"MKTVAL", kAmount},
    {"DTPRICEASOF", kDate},
    {"UNITSSTREET", kAmount},
    {"UNITSUSER", kAmount},
    {"REINVDIV", kBoolean},
    {"REINVCG", kBoolean},
    // Securities
    {"SECNAME", kText, 120},
    {"TICKER", kText, 32},
    {"FIID", kText, 32},
    {"RATING", kText, 10},
    {"PARVALUE", kAmount},
    {"DEBTTYPE", kEnum, 0, &kDebtTypes},
    {"DEBTCLASS", kEnum, 0, &kDebtClasses},
    {"COUPONRT", kAmount},
    {"DTCOUPON", kDate},
    {"COUPONFREQ", kEnum, 0, &kCouponFreqs},
    {"CALLPRICE", kAmount},
    {"YIELDTOCALL", kAmount},
    {"DTCALL", kDate},
    {"CALLTYPE", kEnum, 0, &kCallTypes},
    {"YIELDTOMAT", kAmount},
    {"DTMAT", kDate},
    {"ASSETCLASS", kEnum, 0, &kAssetClasses},
    {"FIASSETCLASS", kText, 32},
    {"MFTYPE", kEnum, 0, &kMfTypes},
    {"YIELD", kAmount},
    {"DTYIELDASOF", kDate},
    {"PERCENT", kAmount},
    {"OPTTYPE", kEnum, 0, &kOptTypes},
    {"STRIKEPRICE", kAmount},
    {"DTEXPIRE", kDate},
    {"TYPEDESC", kText, 32},
    {"STOCKTYPE", kEnum, 0, &kStockTypes},
};

// ---------------------------------------------------------------------------
// Aggregates. Each content is the aggregate's children in order: NAME once,
// NAME? at most once, NAME* any number, NAME+ one or more; (A|B) one of them
// in that place, with the same marks after the parenthesis.

struct AggregateRow {
    // Gets an id in the same way as an element name. The row #document cannot clash with an
    // element of a file, as "#" cannot begin an element's name.
    std::string_view name;
    // Parsed by the Tables constructor. Spaces part the places, so a mark has to follow its name
    // or parenthesis directly. An empty line, as for SECLISTRS, gives a model without places.
    std::string_view content;
    bool anyOrder = false;
};

// A child named here needs a row in kElements, a row of its own here or an entry in kPassedOver;
// otherwise it gets an id with no rule, model or mark. A name may stand in one place of a row at
// most, because slotOfName keeps one slot per name and a second place would overwrite the first. A
// row may name aggregates further down, as STMTTRNRS does STMTRS: Intern gives a child its id
// before its own row is read.
constexpr AggregateRow kAggregates[] = {
    {"#document", "OFX"},
    {"OFX",
     "(SIGNONMSGSRSV1|SIGNONMSGSRQV1) SIGNUPMSGSRSV1? BANKMSGSRSV1? CREDITCARDMSGSRSV1? LOANMSGSRSV1? "
     "INVSTMTMSGSRSV1? INTERXFERMSGSRSV1? WIREXFERMSGSRSV1? BILLPAYMSGSRSV1? EMAILMSGSRSV1? "
     "SECLISTMSGSRSV1? PRESDIRMSGSRSV1? PRESDLVMSGSRSV1? PROFMSGSRSV1? IMAGEMSGSRSV1? TAX1099MSGSRSV1? "
     "SIGNUPMSGSRQV1? BANKMSGSRQV1? CREDITCARDMSGSRQV1? LOANMSGSRQV1? INVSTMTMSGSRQV1? "
     "INTERXFERMSGSRQV1? WIREXFERMSGSRQV1? BILLPAYMSGSRQV1? EMAILMSGSRQV1? SECLISTMSGSRQV1? "
     "PRESDIRMSGSRQV1? PRESDLVMSGSRQV1? PROFMSGSRQV1? IMAGEMSGSRQV1? TAX1099MSGSRQV1?",
     true},
    // Signon
    {"SIGNONMSGSRSV1", "SONRS (PINCHTRNRS|CHALLENGETRNRS|MFACHALLENGETRNRS)*"},
    {"SONRS", "STATUS DTSERVER USERKEY? TSKEYEXPIRE? LANGUAGE DTPROFUP? DTACCTUP? FI? SESSCOOKIE? ACCESSKEY?"},
    {"STATUS", "CODE SEVERITY MESSAGE?"},
    {"FI", "ORG FID?"},
    // Bank statements
    {"BANKMSGSRSV1",
     "(STMTTRNRS|STMTENDTRNRS|STPCHKTRNRS|INTRATRNRS|RECINTRATRNRS|BANKMAILTRNRS|STPCHKSYNCRS|"
     "INTRASYNCRS|RECINTRASYNCRS|BANKMAILSYNCRS)*"},
    {"STMTTRNRS", "TRNUID STATUS CLTCOOKIE? STMTRS?"},
    {"STMTRS", "CURDEF BANKACCTFROM BANKTRANLIST? LEDGERBAL AVAILBAL? CASHADVBALAMT? BALLIST? MKTGINFO?"},
    {"BANKACCTFROM", "BANKID BRANCHID? ACCTID ACCTTYPE ACCTKEY?"},
    {"BANKACCTTO", "BANKID BRANCHID? ACCTID ACCTTYPE ACCTKEY?"},
    {"BANKTRANLIST", "DTSTART DTEND STMTTRN*"},
    {"STMTTRN",
     "TRNTYPE DTPOSTED DTUSER? DTAVAIL? TRNAMT FITID CORRECTFITID? CORRECTACTION? SRVRTID? CHECKNUM? "
     "REFNUM? SIC? PAYEEID? (NAME|PAYEE)? EXTDNAME? (BANKACCTTO|CCACCTTO)? MEMO? IMAGEDATA? "
     "(CURRENCY|ORIGCURRENCY)? INV401KSOURCE?"},
    {"PAYEE", "NAME ADDR1 ADDR2? ADDR3? CITY STATE POSTALCODE COUNTRY? PHONE"},
    {"LEDGERBAL", "BALAMT DTASOF"},
    {"AVAILBAL", "BALAMT DTASOF"},
    {"CURRENCY", "CURRATE CURSYM"},
    {"ORIGCURRENCY", "CURRATE CURSYM"},
    {"BALLIST", "BAL*"},
    {"BAL", "NAME DESC BALTYPE VALUE DTASOF? CURRENCY?"},
    // Credit-card statements
    {"CREDITCARDMSGSRSV1", "(CCSTMTTRNRS|CCSTMTENDTRNRS)*"},
    {"CCSTMTTRNRS", "TRNUID STATUS CLTCOOKIE? CCSTMTRS?"},
    {"CCSTMTRS",
     "CURDEF CCACCTFROM BANKTRANLIST? LEDGERBAL AVAILBAL? CASHADVBALAMT? INTRATEPURCH? INTRATECASH? "
     "INTRATEXFER? REWARDINFO? BALLIST? MKTGINFO?"},
    {"CCACCTFROM", "ACCTID ACCTKEY?"},
    {"CCACCTTO", "ACCTID ACCTKEY?"},
    {"REWARDINFO", "NAME REWARDBAL REWARDEARNED?"},
    // Investment statements
    {"INVSTMTMSGSRSV1", "(INVSTMTTRNRS|INVMAILTRNRS|INVMAILSYNCRS)*"},
    {"INVSTMTTRNRS", "TRNUID STATUS CLTCOOKIE? INVSTMTRS?"},
    {"INVSTMTRS",
     "DTASOF CURDEF INVACCTFROM INVTRANLIST? INVPOSLIST? INVBAL? INVOOLIST? MKTGINFO? INV401K? "
     "INV401KBAL?"},
    {"INVACCTFROM", "BROKERID ACCTID"},
    {"INVTRANLIST",
     "DTSTART DTEND (BUYDEBT|BUYMF|BUYOPT|BUYOTHER|BUYSTOCK|CLOSUREOPT|INCOME|INVEXPENSE|JRNLFUND|JRNLSEC|"
     "MARGININTEREST|REINVEST|RETOFCAP|SELLDEBT|SELLMF|SELLOPT|SELLOTHER|SELLSTOCK|SPLIT|TRANSFER|"
     "INVBANKTRAN)*"},
    {"INVTRAN", "FITID SRVRTID? DTTRADE DTSETTLE? REVERSALFITID? MEMO?"},
    {"SECID", "UNIQUEID UNIQUEIDTYPE"},
    {"INVBUY",
     "INVTRAN SECID UNITS UNITPRICE MARKUP? COMMISSION? TAXES? FEES? LOAD? TOTAL (CURRENCY|ORIGCURRENCY)? "
     "SUBACCTSEC SUBACCTFUND LOANID? LOANPRINCIPAL? LOANINTEREST? INV401KSOURCE? DTPAYROLL? "
     "PRIORYEARCONTRIB?"},
    {"INVSELL",
     "INVTRAN SECID UNITS UNITPRICE MARKDOWN? COMMISSION? TAXES? FEES? LOAD? WITHHOLDING? TAXEXEMPT? "
     "TOTAL GAIN? (CURRENCY|ORIGCURRENCY)? SUBACCTSEC SUBACCTFUND LOANID? STATEWITHHOLDING? PENALTY? "
     "INV401KSOURCE?"},
    {"BUYDEBT", "INVBUY ACCRDINT?"},
    {"BUYMF", "INVBUY BUYTYPE RELFITID?"},
    {"BUYOPT", "INVBUY OPTBUYTYPE SHPERCTRCT"},
    {"BUYOTHER", "INVBUY"},
    {"BUYSTOCK", "INVBUY BUYTYPE"},
    {"CLOSUREOPT", "INVTRAN SECID OPTACTION UNITS SHPERCTRCT SUBACCTSEC RELFITID? GAIN?"},
    {"INCOME",
     "INVTRAN SECID INCOMETYPE TOTAL SUBACCTSEC SUBACCTFUND TAXEXEMPT? WITHHOLDING? "
     "(CURRENCY|ORIGCURRENCY)? INV401KSOURCE?"},
    {"INVEXPENSE", "INVTRAN SECID TOTAL SUBACCTSEC SUBACCTFUND (CURRENCY|ORIGCURRENCY)? INV401KSOURCE?"},
    {"JRNLFUND", "INVTRAN SUBACCTTO SUBACCTFROM TOTAL"},
    {"JRNLSEC", "INVTRAN SECID SUBACCTTO SUBACCTFROM UNITS"},
    {"MARGININTEREST", "INVTRAN TOTAL SUBACCTFUND (CURRENCY|ORIGCURRENCY)?"},
    {"REINVEST",
     "INVTRAN SECID INCOMETYPE TOTAL SUBACCTSEC UNITS UNITPRICE COMMISSION? TAXES? FEES? LOAD? TAXEXEMPT? "
     "(CURRENCY|ORIGCURRENCY)? INV401KSOURCE?"},
    {"RETOFCAP", "INVTRAN SECID TOTAL SUBACCTSEC SUBACCTFUND (CURRENCY|ORIGCURRENCY)? INV401KSOURCE?"},
    {"SELLDEBT", "INVSELL SELLREASON ACCRDINT?"},
    {"SELLMF", "INVSELL SELLTYPE AVGCOSTBASIS? RELFITID?"},
    {"SELLOPT", "INVSELL OPTSELLTYPE SHPERCTRCT RELFITID? RELTYPE? SECURED?"},
    {"SELLOTHER", "INVSELL"},
    {"SELLSTOCK", "INVSELL SELLTYPE"},
    {"SPLIT",
     "INVTRAN SECID SUBACCTSEC OLDUNITS NEWUNITS NUMERATOR DENOMINATOR (CURRENCY|ORIGCURRENCY)? FRACCASH? "
     "SUBACCTFUND? INV401KSOURCE?"},
    {"TRANSFER",
     "INVTRAN SECID SUBACCTSEC UNITS TFERACTION POSTYPE INVACCTFROM? AVGCOSTBASIS? UNITPRICE? DTPURCHASE? "
     "INV401KSOURCE?"},
    {"INVBANKTRAN", "STMTTRN SUBACCTFUND"},
    {"INVPOSLIST", "(POSDEBT|POSMF|POSOPT|POSOTHER|POSSTOCK)*"},
    {"INVPOS",
     "SECID HELDINACCT POSTYPE UNITS UNITPRICE MKTVAL AVGCOSTBASIS? DTPRICEASOF (CURRENCY|ORIGCURRENCY)? "
     "MEMO? INV401KSOURCE?"},
    {"POSDEBT", "INVPOS"},
    {"POSMF", "INVPOS UNITSSTREET? UNITSUSER? REINVDIV? REINVCG?"},
    {"POSOPT", "INVPOS SECURED?"},
    {"POSOTHER", "INVPOS"},
    {"POSSTOCK", "INVPOS UNITSSTREET? UNITSUSER? REINVDIV?"},
    {"INVBAL", "AVAILCASH MARGINBALANCE SHORTBALANCE BUYPOWER? BALLIST?"},
    // The security list
    {"SECLISTMSGSRSV1", "(SECLISTTRNRS|SECLIST)*"},
    {"SECLISTTRNRS", "TRNUID STATUS CLTCOOKIE? SECLISTRS?"},
    {"SECLISTRS", ""},
    {"SECLIST", "(DEBTINFO|MFINFO|OPTINFO|OTHERINFO|STOCKINFO)*"},
    {"SECINFO", "SECID SECNAME TICKER? FIID? RATING? UNITPRICE? DTASOF? (CURRENCY|ORIGCURRENCY)? MEMO?"},
    {"DEBTINFO",
     "SECINFO PARVALUE DEBTTYPE DEBTCLASS? COUPONRT? DTCOUPON? COUPONFREQ? CALLPRICE? YIELDTOCALL? DTCALL? "
     "CALLTYPE? YIELDTOMAT? DTMAT? ASSETCLASS? FIASSETCLASS?"},
    {"MFINFO", "SECINFO MFTYPE? YIELD? DTYIELDASOF? MFASSETCLASS? FIMFASSETCLASS?"},
    {"MFASSETCLASS", "PORTION+"},
    {"PORTION", "ASSETCLASS PERCENT"},
    {"FIMFASSETCLASS", "FIPORTION+"},
    {"FIPORTION", "FIASSETCLASS PERCENT"},
    {"OPTINFO", "SECINFO OPTTYPE STRIKEPRICE DTEXPIRE SHPERCTRCT SECID? ASSETCLASS? FIASSETCLASS?"},
    {"OTHERINFO", "SECINFO TYPEDESC? ASSETCLASS? FIASSETCLASS?"},
    {"STOCKINFO", "SECINFO STOCKTYPE? YIELD? DTYIELDASOF? ASSETCLASS? FIASSETCLASS?"},
};

// Aggregates of the standard whose content these tables do not cover: the
// other message sets, requests, and the parts of covered sets they leave out.
// A file that has one draws a single note.
constexpr std::string_view kPassedOver[] = {
    "SIGNONMSGSRQV1",  "SIGNUPMSGSRSV1",  "LOANMSGSRSV1",      "INTERXFERMSGSRSV1", "WIREXFERMSGSRSV1",
    "BILLPAYMSGSRSV1", "EMAILMSGSRSV1",   "PRESDIRMSGSRSV1",   "PRESDLVMSGSRSV1",   "PROFMSGSRSV1",
    "IMAGEMSGSRSV1",   "TAX1099MSGSRSV1", "SIGNUPMSGSRQV1",    "BANKMSGSRQV1",      "CREDITCARDMSGSRQV1",
    "LOANMSGSRQV1",    "INVSTMTMSGSRQV1", "INTERXFERMSGSRQV1", "WIREXFERMSGSRQV1",  "BILLPAYMSGSRQV1",
    "EMAILMSGSRQV1",   "SECLISTMSGSRQV1", "PRESDIRMSGSRQV1",   "PRESDLVMSGSRQV1",   "PROFMSGSRQV1",
    "IMAGEMSGSRQV1",   "TAX1099MSGSRQV1", "PINCHTRNRS",        "CHALLENGETRNRS",    "MFACHALLENGETRNRS",
    "STMTENDTRNRS",    "STPCHKTRNRS",     "INTRATRNRS",        "RECINTRATRNRS",     "BANKMAILTRNRS",
    "STPCHKSYNCRS",    "INTRASYNCRS",     "RECINTRASYNCRS",    "BANKMAILSYNCRS",    "CCSTMTENDTRNRS",
    "INVMAILTRNRS",    "INVMAILSYNCRS",   "INVOOLIST",         "INV401K",           "INV401KBAL",
    "IMAGEDATA",
};

// Aggregates whose first dated child may not come after the second.
struct RangeRow {
    // The names must occur in the tables above, since the constructor looks them up with Find and
    // uses the aggregate's id as an index at once. The aggregate also needs a row in kAggregates,
    // for its model is what gets changed.
    std::string_view aggregate;
    std::string_view first;
    std::string_view second;
};
// A model has room for one range, so a second row for the same aggregate would replace the first;
// the same holds for kPairs.
constexpr RangeRow kRanges[] = {
    {"BANKTRANLIST", "DTSTART", "DTEND"},
    {"INVTRANLIST", "DTSTART", "DTEND"},
};

// Aggregates whose two optional children stand together or not at all: a
// correction names the transaction it corrects and what it does to it.
constexpr RangeRow kPairs[] = {
    {"STMTTRN", "CORRECTFITID", "CORRECTACTION"},
};

// The words of a content line, each with its mark.
Occurs OccursOf(char mark) {
    // Once has no mark of its own: the constructor starts from Once and calls this when something
    // other than a space follows the name or parenthesis.
    switch (mark) {
    case '?': return Occurs::Optional;
    case '*': return Occurs::Any;
    case '+': return Occurs::OneOrMore;
    default: return Occurs::Once;
    }
}

// ISO 4217: the codes in use, and codes withdrawn in the last decades that
// older files may still carry.
constexpr std::string_view kCurrencyCodes[] = {
    "AED", "AFN", "ALL", "AMD", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT", "BHD", "BIF", "BMD",
    "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYN", "BZD", "CAD", "CDF", "CHE", "CHF", "CHW", "CLF",
    "CLP", "CNY", "COP", "COU", "CRC", "CUP", "CVE", "CZK", "DJF", "DKK", "DOP", "DZD", "EGP", "ERN", "ETB",
    "EUR", "FJD", "FKP", "GBP", "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HTG", "HUF",
    "IDR", "ILS", "INR", "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW", "KRW",
    "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LYD", "MAD", "MDL", "MGA", "MKD", "MMK", "MNT",
    "MOP", "MRU", "MUR", "MVR", "MWK", "MXN", "MXV", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD",
    "OMR", "PAB", "PEN", "PGK", "PHP", "PKR", "PLN", "PYG", "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD",
    "SCR", "SDG", "SEK", "SGD", "SHP", "SLE", "SOS", "SRD", "SSP", "STN", "SVC", "SYP", "SZL", "THB", "TJS",
    "TMT", "TND", "TOP", "TRY", "TTD", "TWD", "TZS", "UAH", "UGX", "USD", "USN", "UYI", "UYU", "UYW", "UZS",
    "VED", "VES", "VND", "VUV", "WST", "XAF", "XAG", "XAU", "XBA", "XBB", "XBC", "XBD", "XCD", "XCG", "XDR",
    "XOF", "XPD", "XPF", "XPT", "XSU", "XTS", "XUA", "XXX", "YER", "ZAR", "ZMW", "ZWG",
};
// Sorted like the list above, because IsCurrencyCode uses a binary search on both, and a code put
// in out of order could be missed. A code that is withdrawn has to move from that list to this
// one: while it stands in the first, it is found there and not marked as withdrawn.
constexpr std::string_view kWithdrawnCurrencyCodes[] = {
    "ANG", "ATS", "BEF", "BGL", "BYR", "CUC", "CYP", "DEM", "EEK", "ESP", "FIM", "FRF", "GHC",
    "GRD", "HRK", "IEP", "ITL", "LTL", "LUF", "LVL", "MRO", "MTL", "MZM", "NLG", "PTE", "ROL",
    "SIT", "SKK", "SLL", "STD", "TMM", "TRL", "VEB", "VEF", "YUM", "ZMK", "ZWD", "ZWL",
};

}  // namespace

// Gives the id of name, adding the name when it is new. Ids count up from 0 and index both m_names
// and m_keys, which is why the two grow together. m_hashTable holds the ids by open addressing:
// the search starts at the hash and goes on slot by slot until it meets the name or a free slot,
// marked kNoName. A new name finds its end only at a free slot, so kHashSlots has to exceed the
// number of names.
std::uint16_t Tables::Intern(std::string_view name) {
    const Key key = KeyOf(name, name.data() + name.size());
    // The mask brings the slot after the last back to 0, which works when kHashSlots is a power of
    // two. With 8 slots the mask is 7, and 8 & 7 is 0; with 6 it would be 5, and 2 & 5 is 0 as
    // well, so slot 2 would be passed over.
    for (std::size_t slot = HashOf(key);; slot = (slot + 1) & (Tables::kHashSlots - 1)) {
        std::uint16_t& id = m_hashTable[slot];
        if (id == kNoName) {
            // The size before the push is the index the new name will have, so it has to be read
            // first. Ids are 16 bits wide, and none may equal kNoName, or its slot would look
            // free.
            id = static_cast<std::uint16_t>(m_names.size());
            m_names.push_back(Name{name});
            m_keys.push_back(key);
            return id;
        }
        // The text decides, not the key or the hash: two different names that meet at one slot
        // stay apart, and the search moves on.
        if (m_names[id].text == name) {
            return id;
        }
    }
}

// The order of the steps matters. Elements, passed-over names and aggregates come first, as they
// bring in the names; then the masks and slot tables, sized by the final count of names; then
// ranges and pairs, which look up names and models already in place. The hash table starts filled
// with kNoName, which Intern reads as free.
Tables::Tables() : m_hashTable(Tables::kHashSlots, kNoName) {
    for (const ElementRule& element : kElements) {
        // Intern can enlarge m_names, so its id is used as an index after the call, and no
        // reference into m_names is held across it.
        m_names[Intern(element.name)].element = &element;
    }
    for (const std::string_view name : kPassedOver) {
        // The mark goes on the name, so a passed-over aggregate listed in a content line, such as
        // INVOOLIST in INVSTMTRS, is known there as a child though no model is built for it.
        m_names[Intern(name)].passedOver = true;
    }
    for (const AggregateRow& row : kAggregates) {
        Model model;
        model.name = Intern(row.name);
        model.anyOrder = row.anyOrder;
        model.rangeFirst = kNoName;
        model.rangeSecond = kNoName;
        model.pairFirst = kNoName;
        model.pairSecond = kNoName;
        // Read the content line: words, or choices in parentheses, each with its mark.
        std::string_view rest = row.content;
        // Each round takes a space or one place. From "(NAME|PAYEE)? EXTDNAME?" the first place
        // cuts off "(NAME|PAYEE)", reads "?" as Optional, strips the parentheses and adds NAME and
        // PAYEE with the same slot number; EXTDNAME then goes under the next number.
        while (!rest.empty()) {
            if (rest.front() == ' ') {
                rest.remove_prefix(1);
                continue;
            }
            const bool choice = rest.front() == '(';
            // A choice runs up to and including its ")", so each "(" in a content line must be
            // closed. A plain word ends before a space or a mark; for a word that ends the line
            // find_first_of gives npos, which min below cuts to the length left.
            const std::size_t end = choice ? rest.find(')') + 1 : rest.find_first_of(" ?*+");
            std::string_view names = rest.substr(0, std::min(end, rest.size()));
            rest.remove_prefix(names.size());
            Occurs occurs = Occurs::Once;
            if (!rest.empty() && rest.front() != ' ') {
                occurs = OccursOf(rest.front());
                rest.remove_prefix(1);
            }
            if (choice) {
                names = names.substr(1, names.size() - 2);
            }
            // Notes where the slot's children begin in model.children. They are pushed one after
            // another before the next slot starts, so this index and childCount describe the whole
            // run.
            Slot slot{occurs, static_cast<std::uint16_t>(model.children.size()), 0};
            while (!names.empty()) {
                const std::size_t bar = names.find('|');
                const std::string_view child = names.substr(0, bar);
                model.children.push_back({Intern(child), static_cast<std::uint8_t>(model.slots.size())});
                ++slot.childCount;
                names = bar == std::string_view::npos ? std::string_view{} : names.substr(bar + 1);
            }
            model.slots.push_back(slot);
        }
        // The masks below have one bit per slot in 64 bits, and a shift by 64 or more would be
        // undefined. The longest row, OFX, has 31 places. The exception leaves the constructor, so
        // a table that grows too long shows at the first call of StandardTables.
        if (model.slots.size() > 64) {
            throw std::logic_error("an aggregate of the standard's tables has more than 64 places");
        }
        m_names[model.name].model = static_cast<std::uint16_t>(m_models.size());
        m_models.push_back(std::move(model));
    }
    for (Model& model : m_models) {
        // Indexed by name id, with 0 for a name that is no child of this aggregate. The size is
        // the count of names at this point, so a name interned later would lie outside it.
        model.slotOfName.assign(m_names.size(), 0);
        for (std::size_t slot = 0; slot < model.slots.size(); ++slot) {
            const Occurs occurs = model.slots[slot].occurs;
            const std::uint64_t bit = std::uint64_t{1} << slot;
            // Once sets both masks, Optional just singleSlots, OneOrMore just requiredSlots, and
            // Any neither. STATUS, with "CODE SEVERITY MESSAGE?", gets the required bits 0 and 1
            // (3) and the single bits 0 to 2 (7).
            model.requiredSlots |= occurs == Occurs::Once || occurs == Occurs::OneOrMore ? bit : 0;
            model.singleSlots |= occurs == Occurs::Once || occurs == Occurs::Optional ? bit : 0;
        }
        for (const Child& child : model.children) {
            // Stored one higher than the slot so that 0 stays free for "no child"; a reader has to
            // subtract 1. The largest value is 64, which fits the byte. The names of a choice get
            // the same number: in STMTTRN, NAME and PAYEE stand in slot 13 and both get 14.
            model.slotOfName[child.name] = static_cast<std::uint8_t>(child.slot + 1);
        }
    }
    for (const RangeRow& range : kRanges) {
        Model& model = m_models[m_names[Find(range.aggregate)].model];
        model.rangeFirst = Find(range.first);
        model.rangeSecond = Find(range.second);
    }
    for (const RangeRow& pair : kPairs) {
        Model& model = m_models[m_names[Find(pair.aggregate)].model];
        model.pairFirst = Find(pair.first);
        model.pairSecond = Find(pair.second);
    }
    m_documentModel = m_names[Find("#document")].model;
}

// The local static is built at the first call, once even when threads call together, and lives
// until the program ends, so the reference can be kept. If the constructor throws, the next call
// tries again.
const Tables& StandardTables() {
    static const Tables tables;
    return tables;
}

// Tells three cases apart by two results: USD gives true; DEM gives false with withdrawn set; a
// word in neither list gives false with withdrawn clear. The comparison is byte by byte, so usd
// falls in the last case. The caller's old value of withdrawn is overwritten on each path.
bool IsCurrencyCode(std::string_view code, bool& withdrawn) {
    withdrawn = false;
    if (std::binary_search(std::begin(kCurrencyCodes), std::end(kCurrencyCodes), code)) {
        return true;
    }
    withdrawn = std::binary_search(std::begin(kWithdrawnCurrencyCodes), std::end(kWithdrawnCurrencyCodes), code);
    return false;
}

}  // namespace Standard
