#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// Card colours from the card texts (each compared trimmed, most in lower case).
QString admin_card_state(const QString& value);
QString lab_adapter_card_state(const QString& value);
QString dhcp_card_state(const QString& value);
QString backend_card_state(const QString& value, bool dhcp_checked);

// The cached live state of the selected adapter, as far as the runtime panel needs it.
struct AdapterCacheView {
    bool present = false;  // false: no adapter chosen, not Windows, or not read yet
    QString error;         // non-empty: the last query failed with this text
    QStringList addresses; // every non-empty IPAddress of the cached `ips`, in order
};

struct ToolStatusLine {
    QString label;
    QString path; // empty when the tool does not resolve
};

// Everything the "Lab állapot" text shows, read from the window beforehand.
struct RuntimePanelInput {
    bool lab_running = false;
    QString alias;
    QString admin_value;
    bool dhcp_checked = false;
    bool offer_router = false;
    QString router_field;
    bool offer_dns = false;
    QString dns_field;
    QString host_field;
    int prefix = 24;
    QString link_label;
    QString link_status_raw;
    QString link_speed;
    AdapterCacheView cache;
    bool backend_running = false;
    std::optional<qint64> backend_pid;
    QString dhcp_exe_path;
    QString ini_path;
    bool ini_exists = false;
    int lease_count = 0;
    int reservation_count = 0;
    int discovery_count = 0;
    std::vector<ToolStatusLine> tools; // the seven main tools in display order
};

// The seven main tools of the panel, in display order: tool id and label.
struct MainTool {
    const char* id;
    const char* label;
};
const std::vector<MainTool>& runtime_panel_tools();

QString adapter_ip_verdict(const QString& alias, const AdapterCacheView& cache,
                           const QString& expected_host);
QString runtime_panel_text(const RuntimePanelInput& input);

} // namespace korvane
