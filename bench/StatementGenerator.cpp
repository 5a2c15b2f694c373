/*
 * Generates OFX statements of roughly a requested size, in SGML or XML, with a share of deliberate
 * faults for the checks to find. The entry points at the end build a StatementWriter, which runs
 * through the sections in document order and sends each tag through Writer, either to a stream or
 * into a string kept in memory. Sections grow until the running byte count reaches their limit, so
 * Writer's count steers the content as well as the output. A single seeded Random feeds every
 * choice, so equal options give equal text, and adding, dropping or reordering a draw changes all
 * that follows it. Securities are known by index alone, which ties transactions, positions and the
 * security list together.
 */
#include "StatementGenerator.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform, unlike the
// standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // Steps the state by a fixed constant and scrambles a copy of it, so the state itself stays a
    // plain counter. The arithmetic is unsigned and wraps by definition, which keeps the sequence
    // equal on every platform.
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A number from 0 to bound - 1.
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }

    // Keeps the top 53 bits, as many as a double holds exactly, and scales them to a number from 0
    // up to but not including 1. A share of 0 is therefore never met and a share of 1 always is.
    // One number is drawn either way.
    bool Chance(double share) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < share; }

private:
    std::uint64_t m_state;
};

// An amount in cents, written with two decimals: -1234 is "-12.34".
std::string Money(std::int64_t cents) {
    // Negating after the cast to unsigned is defined even for the smallest 64-bit value, whose
    // positive counterpart does not fit in the signed type.
    const std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    // The sign is written apart from the digits because whole units may be zero: -5 cents has to
    // become "-0.05", and dividing the signed number would lose the minus.
    std::string text = cents < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    // Tens and units of the cents are written separately to keep a leading zero: 1205 gives 0 and
    // then 5, so "12.05".
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

// prefix followed by the number, as in "F17".
std::string Numbered(std::string_view prefix, std::uint64_t number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// Writes the statement through a buffer, in lines as the layout has them;
// SGML elements end where the next tag starts, XML ones get their end tag.
class Writer {
public:
    // The stream is borrowed and never closed here. With a null stream nothing is flushed, and the
    // whole text gathers in the buffer for TakeText.
    Writer(std::FILE* out, bool xml, StatementLayout layout) : m_out(out), m_xml(xml), m_layout(layout) {}

    // Nearly all output passes through here, and this is where the buffer is checked against its
    // limit. The text is appended before the check, so the buffer may exceed the limit by one
    // piece.
    void Raw(std::string_view text) {
        m_buffer.append(text);
        if (m_buffer.size() >= kFlushSize) {
            Flush();
        }
    }

    // The depth grows only after the tag is written, so the tag stands at its parent's level and
    // its content one level deeper.
    void Open(std::string_view tag) {
        Indent();
        Raw("<");
        Raw(tag);
        Raw(">");
        EndLine();
        ++m_depth;
    }

    // The depth drops first, which lines the end tag up with its start tag. Each Close needs an
    // earlier Open: a negative depth would turn into an enormous indent when cast to an unsigned
    // size.
    void Close(std::string_view tag) {
        --m_depth;
        Indent();
        Raw("</");
        Raw(tag);
        Raw(">");
        EndLine();
    }

    // The value is written as it stands, without escaping, so callers must pass text free of "<"
    // and "&".
    void Element(std::string_view tag, std::string_view value) {
        Indent();
        Raw("<");
        Raw(tag);
        Raw(">");
        Raw(value);
        if (m_xml) {
            Raw("</");
            Raw(tag);
            Raw(">");
        }
        EndLine();
    }

    // The end of an element's line, where each element has a line.
    void EndLine() {
        if (m_layout == StatementLayout::Lines) {
            LineBreak();
        }
    }

    // The end of a transaction, position, security or payment: a line's end
    // in the dense layout (in the lines layout its last element ended one).
    void EndItem() {
        if (m_layout == StatementLayout::Dense) {
            LineBreak();
        }
    }

    // XML statements use a bare line feed and SGML ones a carriage return and line feed, matching
    // the line ends in the header of each form.
    void LineBreak() { Raw(m_xml ? "\n" : "\r\n"); }

    // True for the dense and oneline layouts, where callers choose shorter names and memos and so
    // fit more transactions into the same number of bytes.
    bool Short() const { return m_layout != StatementLayout::Lines; }

    // Counts the bytes still in the buffer as well as those handed to the stream. The section
    // loops compare this with their limits after every item; counting flushed bytes alone would
    // let them overrun by up to a full buffer.
    std::uint64_t Written() const { return m_flushed + m_buffer.size(); }

    // Without a stream this does nothing and keeps the text. With one, a short write throws, and
    // the count and buffer change only after the whole buffer was accepted.
    void Flush() {
        if (m_out != nullptr) {
            if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out) != m_buffer.size()) {
                throw std::runtime_error("the statement could not be written");
            }
            m_flushed += m_buffer.size();
            m_buffer.clear();
        }
    }

    // Moves the buffer out, so it is to be called once, after the writing is done. It holds the
    // whole statement only when there is no stream, since flushing empties it.
    std::string TakeText() { return std::move(m_buffer); }

private:
    static constexpr std::size_t kFlushSize = 1 << 20;

    // Appends straight to the buffer without the size check; the tag that follows goes through
    // Raw, which makes it.
    void Indent() {
        if (m_layout == StatementLayout::Lines) {
            m_buffer.append(static_cast<std::size_t>(m_depth) * 2, ' ');
        }
    }

    std::FILE* m_out;
    bool m_xml;
    StatementLayout m_layout;
    int m_depth = 0;
    std::string m_buffer;
    std::uint64_t m_flushed = 0;
};

// The order matters: the values index the tag tables in Positions and Security, and KindOf obtains
// them from a remainder.
enum class SecurityKind { Stock, Fund, Option, Debt, Other };
// Has to equal the number of SecurityKind values. It is also the smallest number of securities a
// statement has, so that each kind has at least one.
constexpr int kSecurityKinds = 5;

// The kind of security number index is, by turns.
SecurityKind KindOf(std::uint64_t index) { return static_cast<SecurityKind>(index % kSecurityKinds); }

// None must stay first and the real faults must follow without gaps, because NextFault casts a
// number from 1 to 3 to this type.
enum class Fault { None, WrongSign, WrongTotal, DuplicateFitid };

enum class TransactionKind {
    BuyDebt,
    BuyFund,
    BuyOption,
    BuyOther,
    BuyStock,
    SellDebt,
    SellFund,
    SellOption,
    SellOther,
    SellStock,
    Income,
    InvExpense,
    MarginInterest,
    Reinvest,
    ReturnOfCapital,
    Split,
    Transfer,
};
// Has to equal the number of TransactionKind values, since Investments casts a remainder by it
// back to the enum.
constexpr int kTransactionKinds = 17;

// What sets one kind of buy or sell apart from another. The views point at string literals, so a
// Trade can be copied and returned freely.
struct Trade {
    std::string_view aggregate;  // "BUYSTOCK"
    std::string_view inner;      // "INVBUY" or "INVSELL"
    std::string_view typeTag;    // "BUYTYPE", "OPTSELLTYPE", ... or empty
    std::string_view typeValue;
    SecurityKind security;
    bool sell;
};

// Only the buy and sell kinds belong here. Anything not named falls to the stock sale, so a new
// kind that is not a trade needs its own case in Transaction.
Trade TradeOf(TransactionKind kind) {
    switch (kind) {
    case TransactionKind::BuyDebt: return {"BUYDEBT", "INVBUY", "", "", SecurityKind::Debt, false};
    case TransactionKind::BuyFund: return {"BUYMF", "INVBUY", "BUYTYPE", "BUY", SecurityKind::Fund, false};
    case TransactionKind::BuyOption:
        return {"BUYOPT", "INVBUY", "OPTBUYTYPE", "BUYTOOPEN", SecurityKind::Option, false};
    case TransactionKind::BuyOther: return {"BUYOTHER", "INVBUY", "", "", SecurityKind::Other, false};
    case TransactionKind::BuyStock: return {"BUYSTOCK", "INVBUY", "BUYTYPE", "BUY", SecurityKind::Stock, false};
    case TransactionKind::SellDebt: return {"SELLDEBT", "INVSELL", "SELLREASON", "SELL", SecurityKind::Debt, true};
    case TransactionKind::SellFund: return {"SELLMF", "INVSELL", "SELLTYPE", "SELL", SecurityKind::Fund, true};
    case TransactionKind::SellOption:
        return {"SELLOPT", "INVSELL", "OPTSELLTYPE", "SELLTOCLOSE", SecurityKind::Option, true};
    case TransactionKind::SellOther: return {"SELLOTHER", "INVSELL", "", "", SecurityKind::Other, true};
    default: return {"SELLSTOCK", "INVSELL", "SELLTYPE", "SELL", SecurityKind::Stock, true};
    }
}

// Used both for the face amount in a debt trade's UNITS and for PARVALUE in the security list, so
// that the two agree.
constexpr std::int64_t kParValue = 1000;
// About what a position and a security take in the statement.
constexpr std::uint64_t kPositionBytes = 330;
constexpr std::uint64_t kSecurityBytes = 300;
// Multiplies an option trade's value and is also written as SHPERCTRCT, so a reader can recompute
// the total from the statement.
constexpr std::int64_t kSharesPerContract = 100;

// Writes one statement per object: the counters, the random state and the buffer carry on from
// where they stand. Write comes first, then TakeText if the text was kept in memory.
class StatementWriter {
public:
    // One security is allowed per 2000 bytes of target, within limits: 1,000,000 bytes give 500,
    // unless options.securities is lower. The upper limit is raised to the number of kinds because
    // std::clamp needs it to be no less than the lower one.
    StatementWriter(const StatementOptions& options, std::FILE* out)
        : m_options(options),
          m_random(options.seed),
          m_out(out, options.xml, options.layout),
          m_securities(
              std::clamp<std::uint64_t>(options.targetBytes / 2000, kSecurityKinds,
                                        static_cast<std::uint64_t>(std::max(options.securities, kSecurityKinds)))) {}

    // The limits handed to the sections are positions in the whole output, not lengths. For a
    // target of 1,000,000 with 500 securities, the bank part runs to about 100,000, investments to
    // 800,000 and payments to 850,000, leaving 150,000 for the security list. Each section
    // overshoots by up to an item, and the reserves are estimates, so the final size is close to
    // the target rather than equal to it.
    StatementSummary Write() {
        Header();
        m_out.Open("OFX");
        SignOn();
        const std::uint64_t target = m_options.targetBytes;
        Bank(target / 10);
        Investments(target * 8 / 10);
        // The security list comes last: the payments leave it its room.
        const std::uint64_t securityListSize = m_securities * kSecurityBytes;
        Payments(target > securityListSize ? target - securityListSize : 0);
        SecurityList();
        m_out.Close("OFX");
        // In the lines layout the closing tag has already ended its line; the other layouts need
        // this break to finish the text with one.
        if (m_options.layout != StatementLayout::Lines) {
            m_out.LineBreak();
        }
        m_out.Flush();
        m_summary.bytes = m_out.Written();
        return m_summary;
    }

    std::string TakeText() { return m_out.TakeText(); }

private:
    // The header has its line breaks in every layout, oneline included; the layout governs only
    // the body. In the SGML form the empty line at the end separates the header from the body.
    void Header() {
        if (m_options.xml) {
            m_out.Raw(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
                "NEWFILEUID=\"NONE\"?>\n");
        } else {
            m_out.Raw(
                "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n");
        }
    }

    void Status() {
        m_out.Open("STATUS");
        m_out.Element("CODE", "0");
        m_out.Element("SEVERITY", "INFO");
        m_out.Close("STATUS");
    }

    void SignOn() {
        m_out.Open("SIGNONMSGSRSV1");
        m_out.Open("SONRS");
        Status();
        m_out.Element("DTSERVER", "20261103120000.000[-5:EST]");
        m_out.Element("LANGUAGE", "ENG");
        m_out.Close("SONRS");
        m_out.Close("SIGNONMSGSRSV1");
    }

    // Opens a message set's response down to the statement: MSGSRSV1, TRNRS, RS.
    void OpenResponse(std::string_view set, std::string_view transaction, std::string_view response) {
        m_out.Open(set);
        m_out.Open(transaction);
        m_out.Element("TRNUID", "1001");
        Status();
        m_out.Open(response);
    }

    // Takes the same three names as OpenResponse and closes them from the innermost outwards.
    void CloseResponse(std::string_view set, std::string_view transaction, std::string_view response) {
        m_out.Close(response);
        m_out.Close(transaction);
        m_out.Close(set);
    }

    // Called once per transaction or payment, before its other draws. The summary counts a fault
    // when it is drawn; how it shows in the text is left to the caller.
    Fault NextFault() {
        if (!m_random.Chance(m_options.faultShare)) {
            return Fault::None;
        }
        ++m_summary.faults;
        return static_cast<Fault>(1 + m_random.Below(3));
    }

    // A new FITID, or an earlier one for a duplicate.
    std::string Fitid(Fault fault) {
        // With no FITID given out yet there is nothing to repeat, so the first transaction gets a
        // new one even when a duplicate was drawn. A repeated number leaves the counter as it is.
        if (fault == Fault::DuplicateFitid && m_fitids > 0) {
            return Numbered("F", m_random.Below(m_fitids));
        }
        return Numbered("F", m_fitids++);
    }

    static std::string UniqueId(std::uint64_t index) { return std::to_string(100000000 + index); }

    // A security of the kind, by number.
    std::uint64_t SecurityOf(SecurityKind kind) {
        const std::uint64_t perKind = m_securities / kSecurityKinds;
        return m_random.Below(perKind) * kSecurityKinds + static_cast<std::uint64_t>(kind);
    }

    void SecId(std::uint64_t security) {
        m_out.Open("SECID");
        m_out.Element("UNIQUEID", UniqueId(security));
        m_out.Element("UNIQUEIDTYPE", "CUSIP");
        m_out.Close("SECID");
    }

    void InvTran(const std::string& fitid) {
        m_out.Open("INVTRAN");
        m_out.Element("FITID", fitid);
        m_out.Element("DTTRADE", "20261103");
        m_out.Element("DTSETTLE", "20261105");
        m_out.Element("MEMO", m_out.Short() ? "Gen" : "Generated transaction");
        m_out.Close("INVTRAN");
    }

    void BankAccount() {
        m_out.Open("BANKACCTFROM");
        m_out.Element("BANKID", "121000248");
        m_out.Element("ACCTID", "000123456789");
        m_out.Element("ACCTTYPE", "CHECKING");
        m_out.Close("BANKACCTFROM");
    }

    void Bank(std::uint64_t until) {
        OpenResponse("BANKMSGSRSV1", "STMTTRNRS", "STMTRS");
        m_out.Element("CURDEF", "USD");
        BankAccount();
        m_out.Open("BANKTRANLIST");
        m_out.Element("DTSTART", "20260101");
        m_out.Element("DTEND", "20261103");
        // The test comes after the body, so even a tiny target gets one bank transaction.
        do {
            const Fault fault = NextFault();
            const bool credit = m_random.Below(2) == 0;
            std::int64_t amount = 100 + static_cast<std::int64_t>(m_random.Below(500000));
            // Negates when exactly one reason applies: a debit without the fault, or a credit with
            // it. A faulty debit stays positive.
            if (credit == (fault == Fault::WrongSign)) {
                amount = -amount;
            }
            m_out.Open("STMTTRN");
            m_out.Element("TRNTYPE", credit ? "CREDIT" : "DEBIT");
            m_out.Element("DTPOSTED", "20261103");
            m_out.Element("TRNAMT", Money(amount));
            m_out.Element("FITID", Fitid(fault));
            if (m_out.Short()) {
                m_out.Element("NAME", credit ? "Payroll" : "Card");
            } else {
                m_out.Element("NAME", credit ? "Payroll deposit" : "Card purchase");
                m_out.Element("MEMO", "Generated bank transaction");
            }
            m_out.Close("STMTTRN");
            m_out.EndItem();
            ++m_summary.bankTransactions;
        } while (m_out.Written() < until);
        m_out.Close("BANKTRANLIST");
        m_out.Open("LEDGERBAL");
        m_out.Element("BALAMT", "1000.00");
        m_out.Element("DTASOF", "20261103");
        m_out.Close("LEDGERBAL");
        CloseResponse("BANKMSGSRSV1", "STMTTRNRS", "STMTRS");
    }

    void Investments(std::uint64_t until) {
        OpenResponse("INVSTMTMSGSRSV1", "INVSTMTTRNRS", "INVSTMTRS");
        m_out.Element("DTASOF", "20261103");
        m_out.Element("CURDEF", "USD");
        m_out.Open("INVACCTFROM");
        m_out.Element("BROKERID", "broker.example.com");
        m_out.Element("ACCTID", "X0001234");
        m_out.Close("INVACCTFROM");
        m_out.Open("INVTRANLIST");
        m_out.Element("DTSTART", "20260101");
        m_out.Element("DTEND", "20261103");
        const std::uint64_t positionsSize = m_securities * kPositionBytes;
        // Positions follow the transactions within the same limit, so their estimated size is set
        // aside first: 500 securities take 165,000 bytes, and a limit of 800,000 leaves
        // transactions until 635,000. The check avoids an unsigned wrap to a huge limit when the
        // target is small.
        const std::uint64_t transactionsUntil = until > positionsSize ? until - positionsSize : 0;
        // The kinds take turns from a seeded start, so that small statements differ.
        const std::uint64_t firstKind = m_random.Below(kTransactionKinds);
        // The counter runs on past the number of kinds and is reduced only when used. Comparing it
        // with the start guarantees one transaction even when the limit has already been passed.
        for (std::uint64_t kind = firstKind; kind == firstKind || m_out.Written() < transactionsUntil; ++kind) {
            Transaction(static_cast<TransactionKind>(kind % kTransactionKinds));
            ++m_summary.investmentTransactions;
        }
        m_out.Close("INVTRANLIST");
        Positions();
        CloseResponse("INVSTMTMSGSRSV1", "INVSTMTTRNRS", "INVSTMTRS");
    }

    // The fault and FITID are settled here, ahead of the amounts each kind draws for itself. The
    // buys and sells share the default branch.
    void Transaction(TransactionKind kind) {
        const Fault fault = NextFault();
        const std::string fitid = Fitid(fault);
        switch (kind) {
        case TransactionKind::Income:
            CashTransaction("INCOME", fitid, SecurityKind::Stock, "INCOMETYPE", "DIV", fault, 1);
            break;
        case TransactionKind::InvExpense:
            CashTransaction("INVEXPENSE", fitid, SecurityKind::Other, "", "", fault, -1);
            break;
        case TransactionKind::MarginInterest: MarginInterest(fitid, fault); break;
        case TransactionKind::Reinvest: Reinvest(fitid, fault); break;
        case TransactionKind::ReturnOfCapital:
            CashTransaction("RETOFCAP", fitid, SecurityKind::Fund, "", "", fault, 1);
            break;
        case TransactionKind::Split: Split(fitid, fault); break;
        case TransactionKind::Transfer: Transfer(fitid); break;
        default: TradeTransaction(TradeOf(kind), fitid, fault); break;
        }
    }

    // A buy or sell whose total is exactly what its amounts give.
    void TradeTransaction(const Trade& trade, const std::string& fitid, Fault fault) {
        const std::int64_t units = 1 + static_cast<std::int64_t>(m_random.Below(500));
        const std::int64_t priceCents = 100 + static_cast<std::int64_t>(m_random.Below(20000));
        std::int64_t commissionCents = static_cast<std::int64_t>(m_random.Below(1000));
        std::string unitsText = std::to_string(units);
        // All sums are in whole cents, so no rounding enters. Ten shares at 12.50 are worth 12500
        // cents; with a commission of 5.00 a buy totals -130.00 and a sale 120.00.
        std::int64_t valueCents = units * priceCents;
        if (trade.security == SecurityKind::Option) {
            valueCents *= kSharesPerContract;
        } else if (trade.security == SecurityKind::Debt) {
            // A face amount in whole bonds, the price in percent of par.
            unitsText = std::to_string(units * kParValue);
            // Three bonds at 98.50 have a face amount of 3000 and are worth 3 * 1000 * 9850 / 100
            // = 295500 cents, or 2955.00. The division is exact because the par value is a
            // multiple of 100.
            valueCents = units * kParValue * priceCents / 100;
        }
        // A sale's proceeds stay above its commission, so that its total is
        // positive as the sign rules want it.
        if (trade.sell && commissionCents >= valueCents) {
            // One share at 1.00 with a commission of 9.00 would give a negative total; the
            // commission becomes 0.50 and the total 0.50. The value is at least 100 cents, so half
            // of it always leaves something.
            commissionCents = valueCents / 2;
        }
        std::int64_t totalCents = trade.sell ? valueCents - commissionCents : -(valueCents + commissionCents);
        if (fault == Fault::WrongTotal) {
            // Shifts the total by 1.00 to 100.99 while units, price and commission stay, so they
            // no longer add up to it.
            totalCents += 100 + static_cast<std::int64_t>(m_random.Below(10000));
        }
        if (trade.sell) {
            // The minus is added to the text only, after the value was computed from positive
            // units.
            unitsText = "-" + unitsText;
        }
        if (fault == Fault::WrongSign) {
            totalCents = -totalCents;
        }
        m_out.Open(trade.aggregate);
        m_out.Open(trade.inner);
        InvTran(fitid);
        SecId(SecurityOf(trade.security));
        m_out.Element("UNITS", unitsText);
        m_out.Element("UNITPRICE", Money(priceCents));
        m_out.Element("COMMISSION", Money(commissionCents));
        m_out.Element("FEES", "0.00");
        m_out.Element("TOTAL", Money(totalCents));
        m_out.Element("SUBACCTSEC", "CASH");
        m_out.Element("SUBACCTFUND", "CASH");
        m_out.Close(trade.inner);
        if (!trade.typeTag.empty()) {
            m_out.Element(trade.typeTag, trade.typeValue);
        }
        // Beside INVBUY or INVSELL (and SELLREASON), as BUYDEBT and SELLDEBT
        // hold it.
        if (trade.security == SecurityKind::Debt) {
            // Accrued interest takes the sign of the trade's cash, 1.50 for a sale and -1.50 for a
            // buy, and is not part of the total computed above.
            m_out.Element("ACCRDINT", Money(trade.sell ? 150 : -150));
        }
        if (trade.security == SecurityKind::Option) {
            m_out.Element("SHPERCTRCT", std::to_string(kSharesPerContract));
        }
        m_out.Close(trade.aggregate);
        m_out.EndItem();
    }

    // An income, expense or return of capital: a total whose sign is given.
    void CashTransaction(std::string_view aggregate, const std::string& fitid, SecurityKind security,
                         std::string_view typeTag, std::string_view typeValue, Fault fault, int sign) {
        // The amount is 0.01 to 1000.00 and never zero, so reversing its sign always makes a
        // visible difference.
        std::int64_t totalCents = sign * (1 + static_cast<std::int64_t>(m_random.Below(100000)));
        if (fault == Fault::WrongSign) {
            totalCents = -totalCents;
        }
        m_out.Open(aggregate);
        InvTran(fitid);
        SecId(SecurityOf(security));
        if (!typeTag.empty()) {
            m_out.Element(typeTag, typeValue);
        }
        m_out.Element("TOTAL", Money(totalCents));
        m_out.Element("SUBACCTSEC", "CASH");
        m_out.Element("SUBACCTFUND", "CASH");
        m_out.Close(aggregate);
        m_out.EndItem();
    }

    void MarginInterest(const std::string& fitid, Fault fault) {
        const std::int64_t totalCents = 1 + static_cast<std::int64_t>(m_random.Below(10000));
        m_out.Open("MARGININTEREST");
        InvTran(fitid);
        // Interest is a charge, so the correct total is negative and the fault makes it positive.
        m_out.Element("TOTAL", Money(fault == Fault::WrongSign ? totalCents : -totalCents));
        m_out.Element("SUBACCTFUND", "CASH");
        m_out.Close("MARGININTEREST");
        m_out.EndItem();
    }

    void Reinvest(const std::string& fitid, Fault fault) {
        const std::int64_t units = 1 + static_cast<std::int64_t>(m_random.Below(50));
        const std::int64_t priceCents = 100 + static_cast<std::int64_t>(m_random.Below(5000));
        // Reinvesting spends the income on units, so the total is negative: 10 units at 5.00 give
        // -50.00. A wrong total is 1.00 further from zero.
        std::int64_t totalCents = -(units * priceCents);
        if (fault == Fault::WrongTotal) {
            totalCents -= 100;
        } else if (fault == Fault::WrongSign) {
            totalCents = -totalCents;
        }
        m_out.Open("REINVEST");
        InvTran(fitid);
        SecId(SecurityOf(SecurityKind::Fund));
        m_out.Element("INCOMETYPE", "DIV");
        m_out.Element("TOTAL", Money(totalCents));
        m_out.Element("SUBACCTSEC", "CASH");
        m_out.Element("UNITS", std::to_string(units));
        m_out.Element("UNITPRICE", Money(priceCents));
        m_out.Close("REINVEST");
        m_out.EndItem();
    }

    void Split(const std::string& fitid, Fault fault) {
        const std::int64_t oldUnits = 100 + static_cast<std::int64_t>(m_random.Below(1000));
        m_out.Open("SPLIT");
        InvTran(fitid);
        SecId(SecurityOf(SecurityKind::Stock));
        m_out.Element("SUBACCTSEC", "CASH");
        m_out.Element("OLDUNITS", std::to_string(oldUnits));
        // A two-for-one split, consistent with the numerator and denominator below: 150 old units
        // become 300. The sign fault touches only the numerator.
        m_out.Element("NEWUNITS", std::to_string(oldUnits * 2));
        m_out.Element("NUMERATOR", fault == Fault::WrongSign ? "-2" : "2");
        m_out.Element("DENOMINATOR", "1");
        m_out.Close("SPLIT");
        m_out.EndItem();
    }

    void Transfer(const std::string& fitid) {
        m_out.Open("TRANSFER");
        InvTran(fitid);
        SecId(SecurityOf(SecurityKind::Stock));
        m_out.Element("SUBACCTSEC", "CASH");
        m_out.Element("UNITS", std::to_string(1 + m_random.Below(100)));
        m_out.Element("TFERACTION", "IN");
        m_out.Element("POSTYPE", "LONG");
        m_out.Close("TRANSFER");
        m_out.EndItem();
    }

    void Positions() {
        // Listed in the order of SecurityKind, whose value is the index.
        static constexpr std::array<std::string_view, kSecurityKinds> kPositionTags = {"POSSTOCK", "POSMF", "POSOPT",
                                                                                       "POSDEBT", "POSOTHER"};
        m_out.Open("INVPOSLIST");
        for (std::uint64_t security = 0; security < m_securities; ++security) {
            const std::string_view tag = kPositionTags[static_cast<std::size_t>(KindOf(security))];
            const std::int64_t units = 1 + static_cast<std::int64_t>(m_random.Below(1000));
            const std::int64_t priceCents = 100 + static_cast<std::int64_t>(m_random.Below(20000));
            m_out.Open(tag);
            m_out.Open("INVPOS");
            SecId(security);
            m_out.Element("HELDINACCT", "CASH");
            m_out.Element("POSTYPE", "LONG");
            m_out.Element("UNITS", std::to_string(units));
            m_out.Element("UNITPRICE", Money(priceCents));
            m_out.Element("MKTVAL", Money(units * priceCents));
            m_out.Element("DTPRICEASOF", "20261103");
            m_out.Close("INVPOS");
            m_out.Close(tag);
            m_out.EndItem();
        }
        m_out.Close("INVPOSLIST");
    }

    void Payments(std::uint64_t until) {
        m_out.Open("BILLPAYMSGSRSV1");
        // The counter makes TRNUID and SRVRTID unique within the section, and the test on zero
        // ensures one payment even when the limit is already reached or is 0.
        for (std::uint64_t payment = 0; m_out.Written() < until || payment == 0; ++payment) {
            const Fault fault = NextFault();
            const std::int64_t amount = 100 + static_cast<std::int64_t>(m_random.Below(200000));
            m_out.Open("PMTTRNRS");
            m_out.Element("TRNUID", std::to_string(2000 + payment));
            Status();
            m_out.Open("PMTRS");
            m_out.Element("SRVRTID", Numbered("P", payment));
            m_out.Element("PAYEELSTID", "22");
            m_out.Element("CURDEF", "USD");
            m_out.Open("PMTINFO");
            BankAccount();
            m_out.Element("TRNAMT", Money(fault == Fault::WrongSign ? -amount : amount));
            m_out.Element("PAYEEID", "77");
            m_out.Element("PAYACCT", "A-1001");
            m_out.Element("DTDUE", "20261110");
            m_out.Close("PMTINFO");
            m_out.Open("PMTPRCSTS");
            m_out.Element("PMTPRCCODE", "WILLPROCESSON");
            m_out.Element("DTPMTPRC", "20261110");
            m_out.Close("PMTPRCSTS");
            m_out.Close("PMTRS");
            m_out.Close("PMTTRNRS");
            m_out.EndItem();
            ++m_summary.payments;
        }
        m_out.Close("BILLPAYMSGSRSV1");
    }

    void SecurityList() {
        m_out.Open("SECLISTMSGSRSV1");
        m_out.Open("SECLIST");
        for (std::uint64_t security = 0; security < m_securities; ++security) {
            Security(security);
        }
        m_out.Close("SECLIST");
        m_out.Close("SECLISTMSGSRSV1");
    }

    // Derives the kind and UNIQUEID from the index just as the transactions and positions do, so
    // their references find a matching entry here. The switch adds the elements peculiar to a
    // kind; stocks and others have none.
    void Security(std::uint64_t security) {
        static constexpr std::array<std::string_view, kSecurityKinds> kInfoTags = {"STOCKINFO", "MFINFO", "OPTINFO",
                                                                                   "DEBTINFO", "OTHERINFO"};
        const SecurityKind kind = KindOf(security);
        const std::string_view tag = kInfoTags[static_cast<std::size_t>(kind)];
        m_out.Open(tag);
        m_out.Open("SECINFO");
        SecId(security);
        m_out.Element("SECNAME", Numbered("Generated security ", security));
        m_out.Element("TICKER", Numbered("G", security));
        m_out.Element("UNITPRICE", Money(100 + static_cast<std::int64_t>(m_random.Below(20000))));
        m_out.Close("SECINFO");
        switch (kind) {
        case SecurityKind::Fund: m_out.Element("MFTYPE", "OPENEND"); break;
        case SecurityKind::Option:
            m_out.Element("OPTTYPE", "CALL");
            m_out.Element("STRIKEPRICE", "50.00");
            m_out.Element("DTEXPIRE", "20271217");
            m_out.Element("SHPERCTRCT", std::to_string(kSharesPerContract));
            break;
        case SecurityKind::Debt:
            m_out.Element("PARVALUE", std::to_string(kParValue));
            m_out.Element("DEBTTYPE", "COUPON");
            break;
        default: break;
        }
        m_out.Close(tag);
        m_out.EndItem();
    }

    // Held by reference, so the options must outlive the writer.
    const StatementOptions& m_options;
    Random m_random;
    Writer m_out;
    // Fixed at construction and used for the size reserves, the choice of securities and both
    // lists; they agree only while it stays unchanged.
    std::uint64_t m_securities;
    std::uint64_t m_fitids = 0;
    StatementSummary m_summary;
};

}  // namespace

// Writes to a stream the caller opened and still has to close. A failed write throws
// std::runtime_error.
StatementSummary WriteStatement(const StatementOptions& options, std::FILE* out) {
    return StatementWriter(options, out).Write();
}

bool WriteStatementFile(const StatementOptions& options, const std::string& path) {
    // Binary mode keeps the line ends as generated; text mode on Windows would add a second
    // carriage return to the SGML ones.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    bool written = true;
    try {
        WriteStatement(options, out);
    } catch (const std::runtime_error&) {
        written = false;
    }
    // The file is closed first, whether or not the writing succeeded. A failed close counts as a
    // failure too, because the C library may write its last buffered bytes only then. After a
    // false result a partial file may remain.
    return std::fclose(out) == 0 && written;
}

// Matches the exact lower-case names. For an unknown name it returns false and leaves layout as
// the caller set it.
bool ParseLayout(std::string_view name, StatementLayout& layout) {
    static constexpr std::array<std::pair<std::string_view, StatementLayout>, 3> kNames = {{
        {"lines", StatementLayout::Lines},
        {"dense", StatementLayout::Dense},
        {"oneline", StatementLayout::OneLine},
    }};
    for (const auto& [known, value] : kNames) {
        if (name == known) {
            layout = value;
            return true;
        }
    }
    return false;
}

// The null stream keeps the whole statement in memory, so the memory needed grows with
// targetBytes. The summary is dropped; callers who want the counts use WriteStatement.
std::string StatementText(const StatementOptions& options) {
    StatementWriter writer(options, nullptr);
    writer.Write();
    return writer.TakeText();
}
