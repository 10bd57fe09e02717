/*
 * Answers the program's PowerShell scripts from a simulated machine instead of running them.
 * execute records the request, gives version queries to version_answer and other scripts to
 * run_script, which works line by line: split_line takes off the assignment or output sink, the
 * rest is matched against the compiled statement table, and the matching handler reads or changes
 * the SimulatedMachine. Variables carry results between the lines of one script, while the machine
 * keeps its state from script to script. A line must match a table form exactly, so a changed
 * script needs a changed form. Failures queued with fail_next take the place of a handler's
 * result.
 */
#include "fakes/fake_windows_host.h"

#include "base/error.h"
#include "model/ipv4.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>
#include <thread>
#include <variant>

namespace korvane::testing {

namespace {

using Items = std::vector<Json>;
using Variables = std::map<QString, Json>;

// run_script turns the text into stderr with exit code 1, or drops it when the statement is
// silent.
struct CmdletError {
    QString text;
};
using Outcome = std::variant<Items, CmdletError>;

// Captured placeholders in statement order: {s} unescaped literals, {n} numbers as text, {list}
// the raw text of a comma-separated literal list, {if} the raw interface parameter
// ("-InterfaceAlias '…'" or "-InterfaceIndex $adapter.ifIndex").
using Arguments = QStringList;
using Handler = Outcome (*)(SimulatedMachine&, const Arguments&, const Variables&);

// One row of the statement table. The handler gets the captured placeholders and a read-only view
// of the variables; storing its result in a variable is left to run_script.
struct Statement {
    QString form;
    bool silent; // every cmdlet in it runs with -ErrorAction SilentlyContinue
    Handler run;
};

// PowerShell treats the typographic single quotes like the ASCII one.
const QString QUOTE = QStringLiteral("['\\x{2018}\\x{2019}\\x{201A}\\x{201B}]");
// A quote inside a literal is written twice, and either half of the pair may be any of the five
// quote characters. The inner group must stay non-capturing: arguments_of counts on one capture
// group per placeholder, and an extra group would shift the arguments after it.
const QString LITERAL = QUOTE + QStringLiteral("(?:[^'\\x{2018}\\x{2019}\\x{201A}\\x{201B}]|") +
                        QUOTE + QUOTE + QStringLiteral(")*") + QUOTE;

bool is_quote(QChar ch) {
    return QStringLiteral("'\u2018\u2019\u201A\u201B").contains(ch);
}

// Expects the outer quotes to be present and keeps the first character of each doubled quote. The
// literal 'it''s' has the body it''s; at index 2 a quote follows a quote, so index 3 is skipped
// and it's remains.
QString unquote(const QString& literal) {
    const QString body = literal.mid(1, literal.size() - 2);
    QString text;
    for (qsizetype i = 0; i < body.size(); ++i) {
        text += body[i];
        if (is_quote(body[i]) && i + 1 < body.size() && is_quote(body[i + 1])) {
            ++i;
        }
    }
    return text;
}

// Walks from literal to literal and passes over the commas between them: 'a','b' gives a and b. A
// comma inside quotes stays part of its literal.
QStringList literals_in(const QString& list) {
    QStringList texts;
    QRegularExpressionMatchIterator it = QRegularExpression(LITERAL).globalMatch(list);
    while (it.hasNext()) {
        texts << unquote(it.next().captured(0));
    }
    return texts;
}

enum class Placeholder { Literal, Number, List, Interface };

const QString INDEX_PARAMETER = QStringLiteral("-InterfaceIndex $adapter.ifIndex");
const QString ALIAS_PARAMETER = QStringLiteral("-InterfaceAlias ");

// placeholders[i] tells how to read capture group i + 1. The statement pointer refers into the
// static table of statements(), which is const and lives until the program ends.
struct CompiledStatement {
    QRegularExpression pattern;
    std::vector<Placeholder> placeholders;
    const Statement* statement;
};

// Turns a form into a pattern in which fixed text is escaped and each placeholder becomes one
// capture group. For New-NetIPAddress {if} -IPAddress {s} -PrefixLength {n}, group 1 is the
// interface parameter, group 2 the address and group 3 the prefix.
CompiledStatement compile(const Statement& statement) {
    // Just these four spellings count as placeholders, so a script block such as { $_ } stays
    // fixed text.
    static const QRegularExpression placeholder(QStringLiteral("\\{(s|n|list|if)\\}"));
    const QString& form = statement.form;
    CompiledStatement compiled{{}, {}, &statement};
    QString pattern;
    // End of the last placeholder handled; from here to the next match the form is fixed text.
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = placeholder.globalMatch(form);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(form.mid(done, match.capturedStart() - done));
        const QString kind = match.captured(1);
        if (kind == QStringLiteral("s")) {
            pattern += QLatin1Char('(') + LITERAL + QLatin1Char(')');
            compiled.placeholders.push_back(Placeholder::Literal);
        } else if (kind == QStringLiteral("if")) {
            // Both spellings share one group, because select_interfaces gets the raw text and
            // decides between them.
            pattern += QStringLiteral("(%1%2|%3)")
                           .arg(QRegularExpression::escape(ALIAS_PARAMETER), LITERAL,
                                QRegularExpression::escape(INDEX_PARAMETER));
            compiled.placeholders.push_back(Placeholder::Interface);
        } else if (kind == QStringLiteral("n")) {
            pattern += QStringLiteral("(-?\\d+)");
            compiled.placeholders.push_back(Placeholder::Number);
        } else {
            // The commas must have no spaces around them, and an empty list does not match.
            pattern += QStringLiteral("(%1(?:,%1)*)").arg(LITERAL);
            compiled.placeholders.push_back(Placeholder::List);
        }
        done = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(form.mid(done));
    // Anchored at both ends, so the bare {s} form cannot match a literal inside a longer
    // statement, and a short form cannot match the beginning of a longer one.
    compiled.pattern.setPattern(QRegularExpression::anchoredPattern(pattern));
    return compiled;
}

// The placeholder values of a matching statement: literals unescaped, the rest as written.
Arguments arguments_of(const CompiledStatement& compiled, const QRegularExpressionMatch& match) {
    Arguments args;
    for (size_t i = 0; i < compiled.placeholders.size(); ++i) {
        // Group 0 is the whole match, so the placeholder values start at group 1.
        const QString captured = match.captured(static_cast<int>(i) + 1);
        args << (compiled.placeholders[i] == Placeholder::Literal ? unquote(captured) : captured);
    }
    return args;
}

Json text(const QString& value) {
    return Json(ss(value));
}

// Interface aliases match without regard to case, as in Windows.
SimulatedAdapter* find_adapter(SimulatedMachine& machine, const QString& alias) {
    for (SimulatedAdapter& adapter : machine.adapters) {
        if (adapter.alias.compare(alias, Qt::CaseInsensitive) == 0) {
            return &adapter;
        }
    }
    return nullptr;
}

SimulatedAdapter* find_adapter_by_index(SimulatedMachine& machine, qint64 index) {
    for (SimulatedAdapter& adapter : machine.adapters) {
        if (adapter.index == index) {
            return &adapter;
        }
    }
    return nullptr;
}

// Gives each index its own GUID by padding the decimal number to twelve digits: index 12 ends in
// 000000000012. adapter_by_name hands this value to the script and registry_name_server finds the
// adapter by it again, so both have to go through this function.
QString guid_of(const SimulatedAdapter& adapter) {
    return QStringLiteral("{4D36E972-E325-11CE-BFC1-%1}")
        .arg(adapter.index, 12, 10, QLatin1Char('0'));
}

CmdletError no_interface(const QString& cmdlet, const QString& property, const QString& value) {
    return {QStringLiteral("%1 : No MSFT_NetIPInterface objects found with property "
                           "'%2' equal to '%3'.")
                .arg(cmdlet, property, value)};
}

// A variable that was never assigned reads as null, just like one assigned from an empty pipeline.
Json variable(const Variables& variables, const char* name) {
    const auto it = variables.find(QString::fromLatin1(name));
    return it == variables.end() ? Json(nullptr) : it->second;
}

// PowerShell's wildcard match: * any run, ? one character, [...] one of a set or range, ` takes
// the next character literally; the whole text, without regard to case. None for an unclosed [.
std::optional<QRegularExpression> wildcard_pattern(const QString& pattern) {
    // Translated piece by piece: Ethernet* becomes Ethernet.*, which matches both Ethernet and
    // Ethernet 2. A name without wildcard characters matches only itself, in any case.
    QString regex;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern[i];
        // A backtick at the very end has nothing to escape, so it falls through to the last branch
        // and counts as an ordinary character.
        if (ch == u'`' && i + 1 < pattern.size()) {
            regex += QRegularExpression::escape(QString(pattern[++i]));
        } else if (ch == u'*') {
            regex += QStringLiteral(".*");
        } else if (ch == u'?') {
            regex += QLatin1Char('.');
        } else if (ch == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close < 0) {
                return std::nullopt;
            }
            QString set;
            for (const QChar member : pattern.mid(i + 1, close - i - 1)) {
                // The hyphen stays unescaped so that [1-3] remains a range; the other members are
                // escaped and lose any regex meaning.
                set +=
                    member == u'-' ? QString(member) : QRegularExpression::escape(QString(member));
            }
            regex += QLatin1Char('[') + set + QLatin1Char(']');
            i = close;
        } else {
            regex += QRegularExpression::escape(QString(ch));
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(regex),
                              QRegularExpression::CaseInsensitiveOption);
}

enum class AliasMatch { Wildcard, Literal };

// The interfaces a cmdlet's {if} parameter points at, or the error the cmdlet gives when there
// are none. -InterfaceIndex is exact; -InterfaceAlias is a wildcard pattern for the NetTCPIP and
// DnsClient cmdlets that query or change existing objects.
struct Selection {
    std::vector<SimulatedAdapter*> adapters;
    // Set whenever adapters is empty. Handlers rely on this when they call front() after checking
    // only the error.
    std::optional<CmdletError> error;
};

// Resolves the raw {if} text to adapters. The cmdlet name serves only the error text, which should
// read as if that cmdlet had failed.
Selection select_interfaces(SimulatedMachine& machine, const QString& cmdlet,
                            const QString& parameter, const Variables& variables,
                            AliasMatch alias_match = AliasMatch::Wildcard) {
    if (parameter == INDEX_PARAMETER) {
        const Json adapter = variable(variables, "adapter");
        // Reached when the script looked up an adapter that does not exist, or never assigned
        // $adapter.
        if (adapter.is_null()) {
            return {
                {},
                CmdletError{cmdlet + QStringLiteral(" : Cannot validate argument on parameter "
                                                    "'InterfaceIndex'. The argument is null.")}};
        }
        // An object without a usable ifIndex is looked up as -1 and so ends in the ordinary
        // not-found error, unless an adapter has that index.
        const qint64 index = json_integer(adapter, "ifIndex").value_or(-1);
        if (SimulatedAdapter* found = find_adapter_by_index(machine, index)) {
            return {{found}, {}};
        }
        return {{}, no_interface(cmdlet, QStringLiteral("InterfaceIndex"), QString::number(index))};
    }
    // The {if} group has matched, so what follows the prefix is exactly one quoted literal.
    const QString alias = unquote(parameter.mid(ALIAS_PARAMETER.size()));
    Selection selection;
    if (alias_match == AliasMatch::Literal) {
        // Here * and [ are plain characters: Lab[1] finds the adapter of that very name, while as
        // a wildcard the same text would match Lab1.
        if (SimulatedAdapter* found = find_adapter(machine, alias)) {
            selection.adapters.push_back(found);
        }
    } else if (const std::optional<QRegularExpression> pattern = wildcard_pattern(alias)) {
        for (SimulatedAdapter& adapter : machine.adapters) {
            if (pattern->match(adapter.alias).hasMatch()) {
                selection.adapters.push_back(&adapter);
            }
        }
    } else {
        // A malformed pattern gets its own error and returns at once, so it is not reported as a
        // missing interface.
        selection.error = CmdletError{
            cmdlet + QStringLiteral(" : The specified wildcard character pattern is not valid: ") +
            alias};
        return selection;
    }
    if (selection.adapters.empty()) {
        selection.error = no_interface(cmdlet, QStringLiteral("InterfaceAlias"), alias);
    }
    return selection;
}

bool is_link_local(const QString& ip) {
    return ip.startsWith(QStringLiteral("169.254."));
}

// Lower metrics come first. The sort is stable, so routes of equal metric keep the order in which
// they were added and the choice among them is repeatable.
std::vector<SimulatedRoute> by_metric(std::vector<SimulatedRoute> routes) {
    std::stable_sort(routes.begin(), routes.end(),
                     [](const auto& a, const auto& b) { return a.metric < b.metric; });
    return routes;
}

// The text is only a marker, since new_principal checks no more than that $identity is not null.
// The principal it returns is used in the same way by is_in_administrator_role.
Outcome current_identity(SimulatedMachine&, const Arguments&, const Variables&) {
    return Items{text(QStringLiteral("WindowsIdentity"))};
}

Outcome new_principal(SimulatedMachine&, const Arguments&, const Variables& variables) {
    if (variable(variables, "identity").is_null()) {
        return CmdletError{QStringLiteral("New-Object : Exception calling \".ctor\" with \"1\" "
                                          "argument(s): \"Value cannot be null.\"")};
    }
    return Items{text(QStringLiteral("WindowsPrincipal"))};
}

Outcome is_in_administrator_role(SimulatedMachine& machine, const Arguments&,
                                 const Variables& variables) {
    if (variable(variables, "principal").is_null()) {
        return CmdletError{QStringLiteral("You cannot call a method on a null-valued expression.")};
    }
    // The script prints these words, so the answer is text and not a JSON boolean.
    return Items{text(machine.administrator ? QStringLiteral("true") : QStringLiteral("false"))};
}

Outcome list_adapters(SimulatedMachine& machine, const Arguments&, const Variables&) {
    // Sorts pointers, so machine.adapters keeps its own order for the handlers that walk it
    // directly.
    std::vector<const SimulatedAdapter*> sorted;
    for (const SimulatedAdapter& adapter : machine.adapters) {
        sorted.push_back(&adapter);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->index < b->index; });
    Items items;
    for (const SimulatedAdapter* adapter : sorted) {
        // An adapter without a MAC address reports null here, not an empty string.
        items.push_back(Json{{"Name", ss(adapter->alias)},
                             {"InterfaceDescription", ss(adapter->description)},
                             {"Status", ss(adapter->status)},
                             {"MacAddress", adapter->mac.isEmpty() ? Json() : text(adapter->mac)},
                             {"InterfaceIndex", adapter->index},
                             {"LinkSpeed", ss(adapter->link_speed)}});
    }
    return items;
}

// PowerShell's -eq ignores case and knows no wildcards, hence find_adapter and not
// select_interfaces. Finding nothing is no error: the empty result leaves $adapter null, and the
// script decides in exit_without_adapter what follows.
Outcome adapter_by_name(SimulatedMachine& machine, const Arguments& args, const Variables&) {
    const SimulatedAdapter* adapter = find_adapter(machine, args[0]);
    if (!adapter) {
        return Items{};
    }
    return Items{Json{{"Name", ss(adapter->alias)},
                      {"ifIndex", adapter->index},
                      {"InterfaceGuid", ss(guid_of(*adapter))}}};
}

// Plays the script's own exit 1. The message literal travels as a CmdletError, because that path
// in run_script already ends the script with this text on stderr.
Outcome exit_without_adapter(SimulatedMachine&, const Arguments& args, const Variables& variables) {
    if (variable(variables, "adapter").is_null()) {
        return CmdletError{args[0]};
    }
    return Items{};
}

Outcome interface_addresses(SimulatedMachine& machine, const Arguments& args,
                            const Variables& variables) {
    const Selection selection =
        select_interfaces(machine, QStringLiteral("Get-NetIPAddress"), args[0], variables);
    if (selection.error) {
        return *selection.error;
    }
    Items items;
    for (const SimulatedAdapter* adapter : selection.adapters) {
        for (const SimulatedAddress& address : adapter->addresses) {
            // Does the work of the statement's Where-Object. The link-local addresses are left out
            // of the answer but stay on the adapter.
            if (!is_link_local(address.ip)) {
                items.push_back(
                    Json{{"IPAddress", ss(address.ip)}, {"PrefixLength", address.prefix}});
            }
        }
    }
    return items;
}

Outcome interface_gateway(SimulatedMachine& machine, const Arguments& args,
                          const Variables& variables) {
    const Selection selection =
        select_interfaces(machine, QStringLiteral("Get-NetRoute"), args[0], variables);
    if (selection.error) {
        return *selection.error;
    }
    // A wildcard alias can select several adapters, so their routes are pooled before sorting.
    // With metrics 256 on one and 25 on another, the gateway of the second is returned.
    std::vector<SimulatedRoute> routes;
    for (const SimulatedAdapter* adapter : selection.adapters) {
        routes.insert(routes.end(), adapter->default_routes.begin(), adapter->default_routes.end());
    }
    routes = by_metric(routes);
    return routes.empty() ? Items{} : Items{text(routes.front().next_hop)};
}

Outcome interface_dhcp(SimulatedMachine& machine, const Arguments& args,
                       const Variables& variables) {
    const Selection selection =
        select_interfaces(machine, QStringLiteral("Get-NetIPInterface"), args[0], variables);
    if (selection.error) {
        return *selection.error;
    }
    // Several adapters may be selected, but Select-Object -First 1 lets only the first through.
    return Items{Json{{"Dhcp", ss(selection.adapters.front()->dhcp)}}};
}

// $iface is null when the silent query before it failed, which gives Unknown. Otherwise it is the
// object made by interface_dhcp, which has the Dhcp key.
Outcome dhcp_text(SimulatedMachine&, const Arguments&, const Variables& variables) {
    const Json iface = variable(variables, "iface");
    return Items{iface.is_null() ? text(QStringLiteral("Unknown")) : iface["Dhcp"]};
}

// Reads the servers in effect, while registry_name_server reads static_dns. The two lists can
// differ, which is how a script tells hand-set servers from others.
Outcome interface_dns(SimulatedMachine& machine, const Arguments& args,
                      const Variables& variables) {
    const Selection selection = select_interfaces(
        machine, QStringLiteral("Get-DnsClientServerAddress"), args[0], variables);
    if (selection.error) {
        return *selection.error;
    }
    Items items;
    for (const QString& server : selection.adapters.front()->dns) {
        items.push_back(text(server)); // -ExpandProperty unrolls the list
    }
    return items;
}

// The interface's registry key: NameServer holds the servers set by hand, comma-separated.
Outcome registry_name_server(SimulatedMachine& machine, const Arguments&,
                             const Variables& variables) {
    const QString guid = json_text(variable(variables, "adapter"), "InterfaceGuid");
    for (const SimulatedAdapter& adapter : machine.adapters) {
        if (guid_of(adapter) == guid) {
            // Without hand-set servers this is one item holding an empty string, not an empty
            // result. split_name_servers then reduces it to no items.
            return Items{text(adapter.static_dns.join(QLatin1Char(',')))};
        }
    }
    return CmdletError{QStringLiteral("Get-ItemProperty : Cannot find path.")};
}

// Splits at commas and white space alike and drops empty parts, so "a, b" and "a,b" both give a
// and b. After a failed registry read $nameServer is null, which counts as empty text.
Outcome split_name_servers(SimulatedMachine&, const Arguments&, const Variables& variables) {
    const Json value = variable(variables, "nameServer");
    const QString servers = value.is_string() ? qs(value.get<std::string>()) : QString();
    Items items;
    for (const QString& server :
         servers.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts)) {
        items.push_back(text(server));
    }
    return items;
}

// Collects what earlier lines of the same script stored, so it depends on these variable names.
// The values keep the shape collapse gave them: no DNS server is null, one is a string and two are
// an array.
Outcome state_object(SimulatedMachine&, const Arguments& args, const Variables& variables) {
    return Items{Json{{"alias", ss(args[0])},
                      {"dhcp", variable(variables, "dhcp")},
                      {"gateway", variable(variables, "gateway")},
                      {"dns", variable(variables, "dns")},
                      {"dns_static", variable(variables, "dnsStatic")},
                      {"ips", variable(variables, "ips")}}};
}

// Runs `change` on every selected interface.
template <typename Change>
Outcome change_interfaces(SimulatedMachine& machine, const QString& cmdlet,
                          const QString& parameter, const Variables& variables, Change change) {
    // The selection comes before any change, so an error leaves all adapters as they were.
    const Selection selection = select_interfaces(machine, cmdlet, parameter, variables);
    if (selection.error) {
        return *selection.error;
    }
    for (SimulatedAdapter* adapter : selection.adapters) {
        change(*adapter);
    }
    return Items{};
}

// Changes the mode alone; addresses, routes and DNS servers stay. A script that sets a fixed
// address has to run this first, because address_refused rejects an adapter whose DHCP is Enabled.
Outcome disable_dhcp(SimulatedMachine& machine, const Arguments& args, const Variables& variables) {
    return change_interfaces(
        machine, QStringLiteral("Set-NetIPInterface"), args[0], variables,
        [](SimulatedAdapter& adapter) { adapter.dhcp = QStringLiteral("Disabled"); });
}

// This form uses -ErrorAction Stop, so unlike the disabling one it ends the script when no
// interface is found.
Outcome enable_dhcp(SimulatedMachine& machine, const Arguments& args, const Variables& variables) {
    return change_interfaces(
        machine, QStringLiteral("Set-NetIPInterface"), args[0], variables,
        [](SimulatedAdapter& adapter) { adapter.dhcp = QStringLiteral("Enabled"); });
}

// A missing interface is reported by the first cmdlet of the pipeline, hence the Get- name. The
// form has no 169.254 filter, so link-local addresses go too.
Outcome remove_addresses(SimulatedMachine& machine, const Arguments& args,
                         const Variables& variables) {
    return change_interfaces(machine, QStringLiteral("Get-NetIPAddress"), args[0], variables,
                             [](SimulatedAdapter& adapter) { adapter.addresses.clear(); });
}

// Clears the way for a new gateway, which address_refused rejects while the adapter still has a
// default route.
Outcome remove_default_routes(SimulatedMachine& machine, const Arguments& args,
                              const Variables& variables) {
    return change_interfaces(machine, QStringLiteral("Get-NetRoute"), args[0], variables,
                             [](SimulatedAdapter& adapter) { adapter.default_routes.clear(); });
}

// Returns the first reason that applies and changes nothing, so new_address can refuse before it
// has touched the adapter.
std::optional<CmdletError> address_refused(const SimulatedAdapter& adapter, const QString& ip,
                                           int prefix, const QString& gateway) {
    const QString cmdlet = QStringLiteral("New-NetIPAddress : ");
    if (!is_valid_ipv4(ip) || (!gateway.isEmpty() && !is_valid_ipv4(gateway))) {
        return CmdletError{cmdlet + QStringLiteral("The parameter is incorrect.")};
    }
    // The {n} pattern admits a minus sign, so a prefix of -1 reaches this check and gets the
    // cmdlet's error instead of counting as an unknown statement.
    if (prefix < 0 || prefix > 32) {
        return CmdletError{cmdlet + QStringLiteral("Cannot validate argument on parameter "
                                                   "'PrefixLength'. The %1 argument is outside "
                                                   "the range 0-32.")
                                        .arg(prefix)};
    }
    if (adapter.dhcp == QStringLiteral("Enabled")) {
        return CmdletError{
            cmdlet + QStringLiteral("Inconsistent parameters PolicyStore PersistentStore and Dhcp "
                                    "Enabled")};
    }
    const bool exists = std::any_of(adapter.addresses.begin(), adapter.addresses.end(),
                                    [&](const SimulatedAddress& a) { return a.ip == ip; });
    if (exists) {
        return CmdletError{cmdlet + QStringLiteral("Instance MSFT_NetIPAddress already exists")};
    }
    if (!gateway.isEmpty() && !adapter.default_routes.empty()) {
        return CmdletError{cmdlet + QStringLiteral("Instance DefaultGateway already exists")};
    }
    return std::nullopt;
}

Outcome new_address(SimulatedMachine& machine, const Arguments& args, const Variables& variables) {
    // New-NetIPAddress creates an object: its -InterfaceAlias names one interface literally.
    const Selection selection = select_interfaces(machine, QStringLiteral("New-NetIPAddress"),
                                                  args[0], variables, AliasMatch::Literal);
    if (selection.error) {
        return *selection.error;
    }
    SimulatedAdapter* adapter = selection.adapters.front();
    // The form without -DefaultGateway yields three arguments. value(3) then returns an empty
    // string, which stands for no gateway, where args[3] would be out of range.
    const QString gateway = args.value(3);
    const int prefix = args[2].toInt();
    if (const auto refused = address_refused(*adapter, args[1], prefix, gateway)) {
        return *refused;
    }
    adapter->addresses.push_back({args[1], prefix});
    if (!gateway.isEmpty()) {
        // address_refused has made sure that there was no default route before, so this becomes
        // the adapter's only one.
        adapter->default_routes.push_back({gateway, 256});
    }
    return Items{};
}

// Empties both lists whatever the DHCP mode is, so a script that reads them back finds no servers
// until set_dns or the test fills them.
Outcome reset_dns(SimulatedMachine& machine, const Arguments& args, const Variables& variables) {
    return change_interfaces(machine, QStringLiteral("Set-DnsClientServerAddress"), args[0],
                             variables, [](SimulatedAdapter& adapter) {
                                 adapter.dns.clear();
                                 adapter.static_dns.clear();
                             });
}

Outcome set_dns(SimulatedMachine& machine, const Arguments& args, const Variables& variables) {
    const QStringList servers = literals_in(args[1]);
    // All servers are checked before an interface is selected, so one bad address in the list
    // changes nothing. The statement is silent: the script goes on, and the old servers stay in
    // place.
    if (!std::all_of(servers.begin(), servers.end(), is_valid_ipv4)) {
        return CmdletError{QStringLiteral("Set-DnsClientServerAddress : The parameter is "
                                          "incorrect.")};
    }
    return change_interfaces(machine, QStringLiteral("Set-DnsClientServerAddress"), args[0],
                             variables, [&](SimulatedAdapter& adapter) {
                                 adapter.dns = servers;
                                 adapter.static_dns = servers;
                             });
}

// A bare literal yields its own value, which is printed unless the line assigns it.
Outcome print_literal(SimulatedMachine&, const Arguments& args, const Variables&) {
    return Items{text(args[0])};
}

Outcome all_default_routes(SimulatedMachine& machine, const Arguments&, const Variables&) {
    // Sorting mixes the routes of different adapters, so each one carries the index of its adapter
    // along.
    std::vector<std::pair<int, SimulatedRoute>> routes;
    for (const SimulatedAdapter& adapter : machine.adapters) {
        for (const SimulatedRoute& route : adapter.default_routes) {
            routes.emplace_back(adapter.index, route);
        }
    }
    std::stable_sort(routes.begin(), routes.end(), [](const auto& a, const auto& b) {
        return a.second.metric < b.second.metric;
    });
    Items items;
    for (const auto& [index, route] : routes) {
        items.push_back(Json{{"InterfaceIndex", index},
                             {"NextHop", ss(route.next_hop)},
                             {"RouteMetric", route.metric}});
    }
    return items;
}

// Expects the routes sorted by metric, as all_default_routes delivers them, so that the first hit
// is the adapter's best route. A variable holding a single route is the bare object and is wrapped
// to be searched like a list. Without a hit the gateway is null.
Json first_next_hop(const Json& routes, int index) {
    const Json list = routes.is_array() ? routes : Json::array({routes});
    for (const Json& route : list) {
        if (json_integer(route, "InterfaceIndex") == index) {
            return route["NextHop"];
        }
    }
    return nullptr;
}

Outcome all_addresses(SimulatedMachine& machine, const Arguments&, const Variables& variables) {
    // The statement refers to $routes, so the script has to assign it on an earlier line.
    const Json routes = variable(variables, "routes");
    Items items;
    for (const SimulatedAdapter& adapter : machine.adapters) {
        for (const SimulatedAddress& address : adapter.addresses) {
            if (!is_link_local(address.ip)) {
                items.push_back(Json{{"InterfaceAlias", ss(adapter.alias)},
                                     {"IPAddress", ss(address.ip)},
                                     {"PrefixLength", address.prefix},
                                     {"Gateway", first_next_hop(routes, adapter.index)}});
            }
        }
    }
    return items;
}

// Every statement this program sends, without its trailing "| ConvertTo-Json -Depth N" or
// "| Out-Null" and without the "$name = " of an assignment.
const std::vector<Statement>& statements() {
    // Outside its placeholders a form must equal the script line character for character, spaces
    // and -ErrorAction included. The silent flag is not derived from the form, so both have to be
    // changed together. The two New-NetIPAddress forms share a handler, which tells them apart by
    // the number of arguments.
    static const std::vector<Statement> table{
        {QStringLiteral("[Security.Principal.WindowsIdentity]::GetCurrent()"), false,
         current_identity},
        {QStringLiteral("New-Object Security.Principal.WindowsPrincipal($identity)"), false,
         new_principal},
        {QStringLiteral("if ($principal.IsInRole([Security.Principal.WindowsBuiltInRole]::"
                        "Administrator)) { 'true' } else { 'false' }"),
         false, is_in_administrator_role},
        {QStringLiteral("Get-NetAdapter | Sort-Object InterfaceIndex | Select-Object Name, "
                        "InterfaceDescription, Status, MacAddress, InterfaceIndex, LinkSpeed"),
         false, list_adapters},
        {QStringLiteral(
             "Get-NetAdapter | Where-Object { $_.Name -eq {s} } | Select-Object -First 1"),
         false, adapter_by_name},
        {QStringLiteral("if (-not $adapter) { [Console]::Error.WriteLine({s}); exit 1 }"), false,
         exit_without_adapter},
        {QStringLiteral("Get-NetIPAddress {if} -AddressFamily IPv4 -ErrorAction SilentlyContinue | "
                        "Where-Object { $_.IPAddress -notlike '169.254.*' } | Select-Object "
                        "IPAddress, PrefixLength"),
         true, interface_addresses},
        {QStringLiteral("Get-NetRoute {if} -AddressFamily IPv4 -DestinationPrefix '0.0.0.0/0' "
                        "-ErrorAction SilentlyContinue | Sort-Object RouteMetric | Select-Object "
                        "-First 1 -ExpandProperty NextHop"),
         true, interface_gateway},
        {QStringLiteral("Get-NetIPInterface {if} -AddressFamily IPv4 -ErrorAction SilentlyContinue "
                        "| Select-Object -First 1 Dhcp"),
         true, interface_dhcp},
        {QStringLiteral("if ($iface) { $iface.Dhcp.ToString() } else { 'Unknown' }"), false,
         dhcp_text},
        {QStringLiteral("Get-DnsClientServerAddress {if} -AddressFamily IPv4 -ErrorAction "
                        "SilentlyContinue | Select-Object -First 1 -ExpandProperty "
                        "ServerAddresses"),
         true, interface_dns},
        {QStringLiteral("Get-ItemProperty -LiteralPath ('HKLM:\\SYSTEM\\CurrentControlSet\\"
                        "Services\\Tcpip\\Parameters\\Interfaces\\' + $adapter.InterfaceGuid) "
                        "-Name NameServer -ErrorAction SilentlyContinue | Select-Object "
                        "-ExpandProperty NameServer"),
         true, registry_name_server},
        {QStringLiteral("$nameServer -split '[,\\s]+' | Where-Object { $_ }"), false,
         split_name_servers},
        {QStringLiteral("[pscustomobject]@{ alias = {s}; dhcp = $dhcp; gateway = $gateway; "
                        "dns = $dns; dns_static = $dnsStatic; ips = $ips }"),
         false, state_object},
        {QStringLiteral("Set-NetIPInterface {if} -AddressFamily IPv4 -Dhcp Disabled -ErrorAction "
                        "SilentlyContinue"),
         true, disable_dhcp},
        {QStringLiteral("Set-NetIPInterface {if} -AddressFamily IPv4 -Dhcp Enabled -ErrorAction "
                        "Stop"),
         false, enable_dhcp},
        {QStringLiteral("Get-NetIPAddress {if} -AddressFamily IPv4 -ErrorAction SilentlyContinue | "
                        "Remove-NetIPAddress -Confirm:$false -ErrorAction SilentlyContinue"),
         true, remove_addresses},
        {QStringLiteral("Get-NetRoute {if} -AddressFamily IPv4 -DestinationPrefix '0.0.0.0/0' "
                        "-ErrorAction SilentlyContinue | Remove-NetRoute -Confirm:$false "
                        "-ErrorAction SilentlyContinue"),
         true, remove_default_routes},
        {QStringLiteral("New-NetIPAddress {if} -IPAddress {s} -PrefixLength {n} -ErrorAction Stop"),
         false, new_address},
        {QStringLiteral(
             "New-NetIPAddress {if} -IPAddress {s} -PrefixLength {n} -DefaultGateway {s} "
             "-ErrorAction Stop"),
         false, new_address},
        {QStringLiteral("Set-DnsClientServerAddress {if} -ResetServerAddresses -ErrorAction "
                        "SilentlyContinue"),
         true, reset_dns},
        {QStringLiteral("Set-DnsClientServerAddress {if} -ServerAddresses @({list}) -ErrorAction "
                        "SilentlyContinue"),
         true, set_dns},
        {QStringLiteral("{s}"), false, print_literal},
        {QStringLiteral("Get-NetRoute -AddressFamily IPv4 -DestinationPrefix '0.0.0.0/0' "
                        "-ErrorAction SilentlyContinue | Sort-Object RouteMetric"),
         true, all_default_routes},
        {QStringLiteral("Get-NetIPAddress -AddressFamily IPv4 -ErrorAction SilentlyContinue | "
                        "Where-Object { $_.IPAddress -notlike '169.254.*' } | ForEach-Object { "
                        "$index = $_.InterfaceIndex; [pscustomobject]@{ InterfaceAlias = "
                        "$_.InterfaceAlias; IPAddress = $_.IPAddress; PrefixLength = "
                        "$_.PrefixLength; Gateway = ($routes | Where-Object { $_.InterfaceIndex "
                        "-eq $index } | Select-Object -First 1 -ExpandProperty NextHop) } }"),
         true, all_addresses},
    };
    return table;
}

const std::vector<CompiledStatement>& compiled_statements() {
    // Compiled once, on the first call, and then shared by all hosts. The list keeps the table's
    // order, in which run_script tries the patterns and takes the first that matches.
    static const std::vector<CompiledStatement> compiled = [] {
        std::vector<CompiledStatement> list;
        for (const Statement& statement : statements()) {
            list.push_back(compile(statement));
        }
        return list;
    }();
    return compiled;
}

enum class Sink { Text, Json, Discard };

// Splits "$name = pipeline | ConvertTo-Json -Depth N" into its parts.
struct Line {
    QString target; // the assigned variable, empty for none
    Sink sink = Sink::Text;
    QString pipeline;
};

// "Get-NetAdapter | ConvertTo-Json -Depth 4" gives the pipeline Get-NetAdapter with the JSON sink.
// "$dns = X" gives the target dns and the pipeline X, and returns before the sinks are looked at,
// so the right side of an assignment is kept whole.
Line split_line(const QString& line) {
    static const QRegularExpression assignment(QStringLiteral("\\A\\$(\\w+) = (.*)\\z"));
    static const QRegularExpression to_json(QStringLiteral(" \\| ConvertTo-Json -Depth \\d+\\z"));
    static const QString out_null = QStringLiteral(" | Out-Null");
    Line parts;
    parts.pipeline = line;
    if (const QRegularExpressionMatch match = assignment.match(line); match.hasMatch()) {
        parts.target = match.captured(1);
        parts.pipeline = match.captured(2);
        return parts;
    }
    if (const QRegularExpressionMatch match = to_json.match(line); match.hasMatch()) {
        parts.sink = Sink::Json;
        parts.pipeline = line.left(match.capturedStart());
    } else if (line.endsWith(out_null)) {
        parts.sink = Sink::Discard;
        parts.pipeline = line.chopped(out_null.size());
    }
    return parts;
}

// What a variable holds after `$x = pipeline`: nothing is null, one item is the item itself.
Json collapse(const Items& items) {
    if (items.empty()) {
        return nullptr;
    }
    return items.size() == 1 ? items.front() : Json(items);
}

// With the JSON sink an empty result prints nothing, not even null, and a single item prints as
// itself and not as an array of one. As text, strings go out unquoted, one per line, and other
// values as compact JSON.
QString printed(const Items& items, Sink sink) {
    if (sink == Sink::Json) {
        return items.empty() ? QString() : powershell_json(collapse(items));
    }
    QStringList lines;
    for (const Json& item : items) {
        lines << (item.is_string() ? qs(item.get<std::string>()) : qs(item.dump()));
    }
    return lines.join(QLatin1Char('\n'));
}

QString json_string(const QString& value) {
    QString out = QStringLiteral("\"");
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'&':
        case u'\'':
        case u'<':
        case u'>':
            out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            break;
        default:
            if (ch.unicode() < 0x20) {
                out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                out += ch;
            }
        }
    }
    return out + QLatin1Char('"');
}

QString pad(qsizetype column) {
    return QString(column, QLatin1Char(' '));
}

// column is where the value's opening bracket counts as standing, and the children are indented
// from there, not from the start of the line. Take the key ips in an object at column 0: with its
// quotes, colon and two spaces it is 8 characters long, so its value gets column 0 + 4 + 8 = 12.
// The elements of that array then start at 16 and its closing bracket at 12.
void write_json(const Json& value, qsizetype column, QString& out) {
    if (value.is_string()) {
        out += json_string(qs(value.get<std::string>()));
        return;
    }
    if (!value.is_structured()) {
        out += qs(value.dump());
        return;
    }
    const bool object = value.is_object();
    out += object ? QLatin1Char('{') : QLatin1Char('[');
    // An empty object or array shows a blank line between its brackets. Both line breaks are
    // written here, so the one after the loop is left out for it.
    out += value.empty() ? QStringLiteral("\n\n") : QStringLiteral("\n");
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        out += first ? QStringLiteral("") : QStringLiteral(",\n");
        first = false;
        out += pad(column + 4);
        qsizetype child_column = column + 4;
        if (object) {
            const QString key = json_string(qs(it.key())) + QStringLiteral(":  ");
            out += key;
            child_column += key.size();
        }
        write_json(it.value(), child_column, out);
    }
    if (!value.empty()) {
        out += QLatin1Char('\n');
    }
    out += pad(column) + (object ? QLatin1Char('}') : QLatin1Char(']'));
}

// Empties each literal but leaves its quotes, so an argument that happens to contain a cmdlet's
// name cannot set off a queued failure.
QString without_literals(const QString& statement) {
    QString bare = statement;
    return bare.replace(QRegularExpression(LITERAL), QStringLiteral("''"));
}

} // namespace

// Starts at column 0 and adds no line break at the end.
QString powershell_json(const Json& value) {
    QString out;
    write_json(value, 0, out);
    return out;
}

FakeWindowsHost::FakeWindowsHost(std::shared_ptr<const Platform> platform)
    : CommandRunner(std::move(platform)) {}

// Sets the flag regardless of the system the tests run on; the rest of Platform keeps its
// defaults.
std::shared_ptr<const Platform> FakeWindowsHost::windows_platform() {
    auto platform = std::make_shared<Platform>();
    platform->windows = true;
    return platform;
}

// The alias must be spelled exactly the same, case included; if no adapter has it, nothing
// changes.
void FakeWindowsHost::remove_adapter(const QString& alias) {
    std::erase_if(machine.adapters,
                  [&alias](const SimulatedAdapter& adapter) { return adapter.alias == alias; });
}

SimulatedAdapter& FakeWindowsHost::add_adapter(SimulatedAdapter adapter) {
    // Windows numbers interfaces uniquely; the scripts address adapters by that number.
    if (find_adapter_by_index(machine, adapter.index)) {
        // The new number is one above the highest in use: with adapters 5 and 12 present, another
        // 12 becomes 13. An index that is still free is kept as given, so callers should read the
        // final one from the returned reference.
        int highest = 0;
        for (const SimulatedAdapter& other : machine.adapters) {
            highest = std::max(highest, other.index);
        }
        adapter.index = highest + 1;
    }
    machine.adapters.push_back(std::move(adapter));
    return machine.adapters.back();
}

// Lets a test inspect or change an adapter in place. An unknown alias throws, so a typing error in
// a test does not go unnoticed.
SimulatedAdapter& FakeWindowsHost::adapter(const QString& alias) {
    SimulatedAdapter* found = find_adapter(machine, alias);
    if (!found) {
        throw std::out_of_range("no simulated adapter " + alias.toStdString());
    }
    return *found;
}

// Each entry is used up by one statement. Two entries for the same cmdlet fail its next two uses,
// in the order they were added.
void FakeWindowsHost::fail_next(const QString& cmdlet, const QString& stderr_text) {
    pending_failures.push_back({cmdlet, stderr_text});
}

QStringList FakeWindowsHost::scripts() const {
    const std::lock_guard lock(guard);
    QStringList texts;
    for (const RunRequest& request : requests) {
        // Runs of other programs have no script text and are left out, so positions here can
        // differ from those in requests.
        if (const QString script = powershell_script_of(request); !script.isEmpty()) {
            texts << script;
        }
    }
    return texts;
}

void FakeWindowsHost::set_latency(std::chrono::milliseconds value) {
    const std::lock_guard lock(guard);
    latency = value;
}

RunResult FakeWindowsHost::execute(const RunRequest& request) {
    std::unique_lock lock(guard);
    // The value is copied under the lock and slept with the lock released, so parallel runs wait
    // side by side: two runs of 300 ms take about 300 ms, not 600. set_latency is not held up by a
    // sleeping run either.
    const std::chrono::milliseconds wait = latency;
    lock.unlock();
    std::this_thread::sleep_for(wait);
    lock.lock();
    // Recorded after the wait but before any answer, so a run that times out or fails is listed
    // too.
    requests.push_back(request);
    if (time_out_pending) {
        // Cleared before the throw, so just one run times out and the next is answered normally.
        time_out_pending = false;
        throw RunTimedOut(timeout_error_text(request));
    }
    const QString script = powershell_script_of(request);
    if (script.isEmpty()) {
        // Runs without a PowerShell script go to the test's own handler, called while the lock is
        // held. Without one they fail with the first argument in the message, so an unexpected
        // program shows up in the test.
        if (other_runs) {
            return other_runs(request);
        }
        return {1, QString(),
                QStringLiteral("FakeWindowsHost: no answer for %1").arg(request.args.value(0))};
    }
    // Version queries are answered before the statement table and the queued failures come into
    // play, so fail_next does not affect them.
    if (std::optional<RunResult> answer = version_answer(script)) {
        return *answer;
    }
    return run_script(script);
}

// The two scripts of ToolManager: "(Get-Item -LiteralPath '…').VersionInfo.FileVersion" and
// "$vi=(Get-Item -LiteralPath '…').VersionInfo" with its [pscustomobject] line.
std::optional<RunResult> FakeWindowsHost::version_answer(const QString& script) const {
    // Anchored at the start only, so the lines after the first are accepted unread. Group 1 tells
    // the two scripts apart, and group 2 is the path literal.
    static const QRegularExpression item(QStringLiteral("\\A(\\$vi=)?\\(Get-Item -LiteralPath (") +
                                         LITERAL + QStringLiteral(")\\)\\.VersionInfo"));
    const QRegularExpressionMatch match = item.match(script.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // On Windows this turns backslashes into slashes, so the keys of file_versions have to be
    // written with slashes there.
    const QString path = QDir::fromNativeSeparators(unquote(match.captured(2)));
    const auto entry = file_versions.find(path);
    // A path counts as present when the test listed it or a real file exists there. A real file
    // that is not listed answers with empty version data, not with an error.
    if (entry == file_versions.end() && !QFileInfo(path).isFile()) {
        return RunResult{1, QString(),
                         QStringLiteral("Get-Item : Cannot find path '%1' because it does not "
                                        "exist.")
                             .arg(path)};
    }
    const Json info = entry == file_versions.end() ? Json::object() : entry->second;
    // Without the $vi= part the script prints the bare version text; with it, the JSON object
    // built below.
    if (match.captured(1).isEmpty()) {
        return RunResult{0, json_text(info, "FileVersion"), QString()};
    }
    Json object = Json::object();
    for (const char* key : {"FileVersion", "ProductName", "FileDescription", "CompanyName"}) {
        const QString value = json_text(info, key);
        // Empty text becomes null, so the four keys are present in every answer.
        object[key] = value.isEmpty() ? Json(nullptr) : Json(ss(value));
    }
    return RunResult{0, powershell_json(object), QString()};
}

// Uses up the oldest queued failure whose cmdlet occurs in the statement, and returns its text.
std::optional<QString> FakeWindowsHost::take_failure(const QString& statement) {
    static const QRegularExpression separators(QStringLiteral("[\\s|(){};]+"));
    // The names are compared as whole words, in any case. "Get-NetRoute … | Remove-NetRoute …"
    // contains both names as words, so a failure queued for either one hits this line.
    const QStringList words = without_literals(statement).split(separators, Qt::SkipEmptyParts);
    for (auto it = pending_failures.begin(); it != pending_failures.end(); ++it) {
        if (words.contains(it->cmdlet, Qt::CaseInsensitive)) {
            // Copied first, because erase destroys the entry.
            const QString text = it->text;
            pending_failures.erase(it);
            return text;
        }
    }
    return std::nullopt;
}

// Runs the lines in order until one fails. Changes made by earlier lines remain, as they would on
// a real machine, and so does the output printed up to that point.
RunResult FakeWindowsHost::run_script(const QString& script) {
    Variables variables;
    QStringList output;
    auto result = [&](int exit_code, const QString& err) {
        return RunResult{exit_code, output.join(QLatin1Char('\n')).trimmed(), err};
    };
    for (const QString& raw : script.split(QLatin1Char('\n'))) {
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        const Line line = split_line(trimmed);
        const CompiledStatement* known = nullptr;
        QRegularExpressionMatch match;
        for (const CompiledStatement& entry : compiled_statements()) {
            // The match is kept outside the loop, because arguments_of reads its groups after the
            // search.
            match = entry.pattern.match(line.pipeline);
            if (match.hasMatch()) {
                known = &entry;
                break;
            }
        }
        if (!known) {
            // A line that fits no form ends the script with its own text in the error, so a
            // changed script is noticed and not silently ignored.
            return result(1, QStringLiteral("FakeWindowsHost: unknown statement: ") + trimmed);
        }
        const Arguments args = arguments_of(*known, match);
        const std::optional<QString> failure = take_failure(line.pipeline);
        // A queued failure replaces the handler call, so the machine stays unchanged for this
        // statement.
        const Outcome outcome = failure ? Outcome(CmdletError{*failure})
                                        : known->statement->run(machine, args, variables);
        Items items;
        if (const auto* error = std::get_if<CmdletError>(&outcome)) {
            // An error in a silent statement leaves items empty and the script goes on. This holds
            // for queued failures too: they are used up without ending the script.
            if (!known->statement->silent) {
                return result(1, error->text);
            }
        } else {
            items = std::get<Items>(outcome);
        }
        if (!line.target.isEmpty()) {
            // Assigned even when there are no items, so a failed or empty pipeline overwrites an
            // earlier value with null.
            variables[line.target] = collapse(items);
        } else if (line.sink != Sink::Discard) {
            // Empty text adds no line, so a statement without a result leaves no gap in the
            // output.
            if (const QString text = printed(items, line.sink); !text.isEmpty()) {
                output << text;
            }
        }
    }
    return result(0, QString());
}

} // namespace korvane::testing
