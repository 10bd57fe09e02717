#include "model/lab_sessions.h"

#include "base/error.h"
#include "model/presets.h"
#include "version.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

// A stored value as text: texts as they are, numbers in decimal, anything else empty.
QString text_form(const Json& record, const char* key) {
    const Json* value = json_member(record, key);
    if (!value) {
        return {};
    }
    if (value->is_string()) {
        return qs(value->get<std::string>());
    }
    if (value->is_number_integer()) {
        return QString::number(value->get<qint64>());
    }
    if (value->is_number_float()) {
        return QString::number(value->get<double>());
    }
    return {};
}

QString text_or(const Json& record, const char* key, const QString& fallback) {
    const QString text = session_text(record, key);
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString session_text(const Json& record, const char* key) {
    return text_form(record, key).trimmed();
}

std::optional<qint64> session_number(const Json& record, const char* key) {
    const Json* value = json_member(record, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        constexpr double limit = 9.0e18;
        if (std::isfinite(number) && std::fabs(number) < limit) {
            return static_cast<qint64>(number);
        }
        return std::nullopt;
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 number = qs(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    return std::nullopt;
}

namespace {

int int_within(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

QString on_off(bool value) {
    return value ? u"BE"_s : u"KI"_s;
}

QString first_text(std::initializer_list<QString> texts, const QString& fallback) {
    for (const QString& text : texts) {
        if (!text.isEmpty()) {
            return text;
        }
    }
    return fallback;
}

// created_at of a record, else its saved_at, else `now`.
QString creation_time(const Json& record, const QString& now) {
    return first_text({session_text(record, "created_at"), session_text(record, "saved_at")}, now);
}

} // namespace

Json lab_session_to_json(const LabSession& session) {
    Json record = Json::object();
    record["adapter_alias"] = ss(session.adapter_alias);
    record["adapter_label"] = ss(session.adapter_label);
    record["preset"] = ss(session.preset);
    record["host_ip"] = ss(session.host_ip);
    record["prefix"] = session.prefix;
    record["pool_start"] = ss(session.pool_start);
    record["pool_end"] = ss(session.pool_end);
    record["target_ip"] = ss(session.target_ip);
    record["dhcp_enabled"] = session.dhcp_enabled;
    record["restore_on_stop"] = session.restore_on_stop;
    record["safety_guard"] = session.safety_guard;
    record["dhcp_offer_router"] = session.dhcp_offer_router;
    record["dhcp_offer_dns"] = session.dhcp_offer_dns;
    record["dhcp_router_ip"] = ss(session.dhcp_router_ip);
    record["dhcp_dns_ip"] = ss(session.dhcp_dns_ip);
    record["lease_time_seconds"] = session.lease_time_seconds;
    record["auto_refresh_leases"] = session.auto_refresh_leases;
    record["auto_refresh_seconds"] = session.auto_refresh_seconds.value_or(3);
    record["saved_from_version"] = ss(session.saved_from_version);
    record["saved_at"] = ss(session.saved_at);
    record["lab_running_at_save"] = session.lab_running_at_save;
    if (session.adapter_runtime_state) {
        record["adapter_runtime_state"] = *session.adapter_runtime_state;
    }
    if (!session.created_at.isEmpty()) {
        record["created_at"] = ss(session.created_at);
    }
    if (!session.updated_at.isEmpty()) {
        record["updated_at"] = ss(session.updated_at);
    }
    if (session.imported_at) {
        record["imported_at"] = ss(*session.imported_at);
    }
    if (session.imported_from_file) {
        record["imported_from_file"] = ss(*session.imported_from_file);
    }
    return record;
}

int session_lease_seconds(const Json& record) {
    const std::optional<qint64> lease = session_number(record, "lease_time_seconds");
    if (lease && *lease >= 1 && *lease <= std::numeric_limits<int>::max()) {
        return static_cast<int>(*lease);
    }
    return DEFAULT_LEASE_SECONDS;
}

LabSession lab_session_from_json(const Json& record) {
    LabSession session;
    session.adapter_alias = session_text(record, "adapter_alias");
    session.adapter_label = session_text(record, "adapter_label");
    session.preset = text_or(record, "preset", CUSTOM_PRESET_NAME);
    session.host_ip = session_text(record, "host_ip");
    session.prefix = clamp_lab_prefix(session_number(record, "prefix").value_or(24));
    session.pool_start = session_text(record, "pool_start");
    session.pool_end = session_text(record, "pool_end");
    session.target_ip = session_text(record, "target_ip");
    session.dhcp_enabled = json_truthy(record, "dhcp_enabled", true);
    session.restore_on_stop = json_truthy(record, "restore_on_stop", true);
    session.safety_guard = json_truthy(record, "safety_guard", true);
    session.dhcp_offer_router = json_truthy(record, "dhcp_offer_router", false);
    session.dhcp_offer_dns = json_truthy(record, "dhcp_offer_dns", false);
    session.dhcp_router_ip = session_text(record, "dhcp_router_ip");
    session.dhcp_dns_ip = session_text(record, "dhcp_dns_ip");
    session.lease_time_seconds = session_lease_seconds(record);
    session.auto_refresh_leases = json_truthy(record, "auto_refresh_leases", false);
    if (json_member(record, "auto_refresh_seconds")) {
        const std::optional<qint64> seconds = session_number(record, "auto_refresh_seconds");
        session.auto_refresh_seconds = seconds ? std::optional(int_within(*seconds)) : std::nullopt;
    }
    session.saved_from_version = session_text(record, "saved_from_version");
    session.saved_at = session_text(record, "saved_at");
    session.lab_running_at_save = json_truthy(record, "lab_running_at_save", false);
    if (const Json* state = json_member(record, "adapter_runtime_state");
        state && state->is_object()) {
        session.adapter_runtime_state = *state;
    }
    session.created_at = session_text(record, "created_at");
    session.updated_at = session_text(record, "updated_at");
    if (json_member(record, "imported_at")) {
        session.imported_at = session_text(record, "imported_at");
    }
    if (json_member(record, "imported_from_file")) {
        session.imported_from_file = text_form(record, "imported_from_file");
    }
    return session;
}

LabSession lab_session_snapshot(const LabSessionSource& source, const QString& now) {
    const LabFormValues& form = source.form;
    const LabValidation validation = validate_inputs(form);
    LabSession session;
    session.adapter_alias = source.adapter_alias;
    session.adapter_label = source.adapter_label.trimmed();
    session.preset = source.preset.trimmed();
    if (validation.ok()) {
        session.host_ip = validation.inputs->host;
        session.prefix = validation.inputs->prefix;
        session.pool_start = validation.inputs->pool_start;
        session.pool_end = validation.inputs->pool_end;
    } else {
        session.host_ip = form.host_ip.trimmed();
        session.prefix = form.prefix;
        session.pool_start = form.pool_start.trimmed();
        session.pool_end = form.pool_end.trimmed();
    }
    session.target_ip = source.target_ip.trimmed();
    session.dhcp_enabled = form.dhcp_enabled;
    session.restore_on_stop = form.restore_on_stop;
    session.safety_guard = form.safety_guard;
    session.dhcp_offer_router = form.offer_router;
    session.dhcp_offer_dns = form.offer_dns;
    session.dhcp_router_ip = dhcp_offer_text(form.router_ip, form.host_ip);
    session.dhcp_dns_ip = dhcp_offer_text(form.dns_ip, form.host_ip);
    session.lease_time_seconds = source.lease_seconds;
    session.auto_refresh_leases = source.auto_refresh_leases;
    session.auto_refresh_seconds = source.auto_refresh_seconds;
    session.saved_from_version = APP_VERSION;
    session.saved_at = now;
    session.lab_running_at_save = source.lab_running;
    if (source.adapter_runtime_state && source.adapter_runtime_state->is_object()) {
        session.adapter_runtime_state = source.adapter_runtime_state;
    }
    return session;
}

QString default_lab_session_name(const QString& preset, const QString& adapter_alias) {
    const QString preset_part = preset.trimmed().isEmpty() ? CUSTOM_PRESET_NAME : preset.trimmed();
    QString adapter_part = adapter_alias.isEmpty() ? u"adapter"_s : adapter_alias;
    adapter_part.replace(u'|', u'_').replace(u':', u'_');
    return preset_part + u" - "_s + adapter_part;
}

void store_lab_session(Json& sessions, const QString& name, LabSession session,
                       const QString& now) {
    if (!sessions.is_object()) {
        sessions = Json::object();
    }
    const Json* existing = json_member(sessions, ss(name));
    session.created_at = existing ? creation_time(*existing, now) : now;
    session.updated_at = now;
    sessions[ss(name)] = lab_session_to_json(session);
}

NormalizedSessions normalize_lab_sessions(const Json& stored, const QString& now) {
    NormalizedSessions result;
    if (!stored.is_object()) {
        return result;
    }
    for (const auto& [key, value] : stored.items()) {
        const QString name = qs(key).trimmed();
        if (name.isEmpty()) {
            result.changed = true;
            continue;
        }
        if (result.sessions.contains(ss(name))) {
            result.changed = true; // two names trimmed to one: the file still holds both
        }
        if (value.is_object()) {
            result.sessions[ss(name)] = value;
        } else {
            result.sessions[ss(name)] = Json{{"saved_at", ss(now)}};
            result.changed = true;
        }
    }
    return result;
}

std::vector<SessionListItem> lab_session_list(const Json& sessions) {
    struct Row {
        QString time;
        QString sort_name;
        SessionListItem item;
    };
    std::vector<Row> rows;
    if (sessions.is_object()) {
        for (const auto& [key, record] : sessions.items()) {
            if (!record.is_object()) {
                continue;
            }
            const QString name = qs(key);
            const QString time = first_text(
                {session_text(record, "updated_at"), session_text(record, "saved_at")}, {});
            QString label = u"%1  •  %2  •  %3/%4"_s.arg(
                name, text_or(record, "preset", CUSTOM_PRESET_NAME),
                text_or(record, "host_ip", u"-"_s), text_or(record, "prefix", u"24"_s));
            const QString adapter = first_text(
                {session_text(record, "adapter_alias"), session_text(record, "adapter_label")}, {});
            if (!adapter.isEmpty()) {
                label += u"  •  "_s + adapter;
            }
            rows.push_back({time, name.toLower(), {name, label}});
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.time != b.time) {
            return a.time > b.time;
        }
        return a.sort_name > b.sort_name;
    });
    std::vector<SessionListItem> items;
    items.reserve(rows.size());
    for (Row& row : rows) {
        items.push_back(std::move(row.item));
    }
    return items;
}

int lab_session_row(const std::vector<SessionListItem>& items, const QString& remembered) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const SessionListItem& item) {
        return item.name == remembered;
    });
    if (found != items.end()) {
        return static_cast<int>(found - items.begin());
    }
    return items.empty() ? -1 : 0;
}

QString lab_session_empty_preview() {
    return u"Még nincs mentett lab session.\n\n"
           "Tipp: állítsd be a profilt (adapter/preset/IP), majd kattints a Mentés gombra."_s;
}

QString lab_session_preview(const QString& name, const Json& record) {
    if (!record.is_object()) {
        return u"A kiválasztott session adata nem olvasható."_s;
    }
    const QString host = session_text(record, "host_ip");
    const Json* prefix = json_member(record, "prefix");
    const QString prefix_text = prefix && truthy(*prefix) ? text_form(record, "prefix") : QString();
    const QString target = session_text(record, "target_ip");
    QStringList lines{
        u"Session: "_s + name,
        u"Mentve: "_s +
            first_text({session_text(record, "updated_at"), session_text(record, "saved_at")},
                       u"-"_s),
        u"Forrás verzió: "_s + text_or(record, "saved_from_version", u"-"_s),
    };
    if (const QString imported = session_text(record, "imported_at"); !imported.isEmpty()) {
        lines << u"Importálva: "_s + imported;
    }
    lines << QString() << u"Konfiguráció"_s
          << u"• Adapter: "_s + text_or(record, "adapter_alias", u"-"_s)
          << u"• Preset: "_s + text_or(record, "preset", CUSTOM_PRESET_NAME)
          << u"• Host IP: %1/%2"_s.arg(first_text({host}, u"-"_s),
                                       first_text({prefix_text}, u"-"_s))
          << u"• DHCP pool: %1 – %2"_s.arg(text_or(record, "pool_start", u"-"_s),
                                           text_or(record, "pool_end", u"-"_s))
          << u"• Session cél IP: "_s +
                 first_text({target}, u"(nincs megadva – pool_start lesz a tipp)"_s)
          << u"• DHCP backend: "_s + on_off(json_truthy(record, "dhcp_enabled", false))
          << u"• DHCP Router opció: %1 (%2)"_s.arg(
                 on_off(json_truthy(record, "dhcp_offer_router", false)),
                 first_text({session_text(record, "dhcp_router_ip"), host}, u"-"_s))
          << u"• DHCP DNS opció: %1 (%2)"_s.arg(
                 on_off(json_truthy(record, "dhcp_offer_dns", false)),
                 first_text({session_text(record, "dhcp_dns_ip"), host}, u"-"_s))
          << u"• Adapter visszaállítás: "_s + on_off(json_truthy(record, "restore_on_stop", false))
          << u"• Lease idő: %1 mp"_s.arg(session_lease_seconds(record))
          << u"• Auto kiosztás frissítés: %1 (%2 mp)"_s.arg(
                 on_off(json_truthy(record, "auto_refresh_leases", false)),
                 QString::number(session_number(record, "auto_refresh_seconds").value_or(3)))
          << QString() << u"Tipp"_s
          << u"„Betölt + Lab indítás” gombbal egy lépésben visszahozhatod a teljes mini-lab "
             "profil beállításait."_s;
    return lines.join(u'\n');
}

QString session_saved_with_warning_message(const QString& error) {
    return u"A session mentve lett, de a jelenlegi IP/pool beállítás hibás lehet:\n\n"_s + error;
}

QString session_adapter_missing_message(const QString& alias) {
    return u"Session betöltés: adapter nem található most (%1)"_s.arg(alias);
}

Json lab_sessions_export(const Json& sessions, const QString& now) {
    Json envelope = Json::object();
    envelope["app"] = ss(APP_NAME);
    envelope["version"] = ss(APP_VERSION);
    envelope["exported_at"] = ss(now);
    envelope["schema"] = "korvane.lab_sessions.v1";
    envelope["sessions"] = sessions.is_object() ? sessions : Json::object();
    return envelope;
}

QString lab_sessions_export_file_name(const QString& now) {
    QString stamp = now;
    stamp.remove(u'-').remove(u':').replace(u' ', u'_');
    return u"lab_sessions_export_%1.json"_s.arg(stamp);
}

SessionImportCounts import_lab_sessions(Json& sessions, const Json& document, const QString& path,
                                        const QString& now) {
    if (!document.is_object()) {
        throw Error(u"Érvénytelen import formátum. Várt típus: JSON objektum."_s);
    }
    const Json* envelope_sessions = json_member(document, "sessions");
    const Json& entries =
        envelope_sessions && envelope_sessions->is_object() ? *envelope_sessions : document;
    if (!sessions.is_object()) {
        sessions = Json::object();
    }
    SessionImportCounts counts;
    for (const auto& [key, value] : entries.items()) {
        const QString name = qs(key).trimmed();
        if (name.isEmpty() || !value.is_object()) {
            ++counts.skipped;
            continue;
        }
        const Json* existing = json_member(sessions, ss(name));
        Json record = value;
        record["created_at"] = ss(creation_time(existing ? *existing : value, now));
        ++(existing ? counts.overwritten : counts.added);
        record["updated_at"] = ss(now);
        record["imported_at"] = ss(now);
        record["imported_from_file"] = ss(path);
        sessions[ss(name)] = std::move(record);
    }
    return counts;
}

QString session_import_log_line(const QString& path, const SessionImportCounts& counts) {
    return u"Lab session import: %1 (új: %2, felülírt: %3, kihagyott: %4)"_s.arg(
        path, QString::number(counts.added), QString::number(counts.overwritten),
        QString::number(counts.skipped));
}

QString session_import_summary(const SessionImportCounts& counts) {
    return u"Import kész.\n\nÚj: %1\nFelülírt: %2\nKihagyott: %3"_s.arg(
        QString::number(counts.added), QString::number(counts.overwritten),
        QString::number(counts.skipped));
}

} // namespace korvane
