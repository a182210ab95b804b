#pragma once
// The client list's model holds what each pass over the received lines changes, and tells its
// view when the pass ends: a burst of lines costs the view one layout.

namespace pallidor {

class ClientListModel;
class ProxySession;

// For as long as both live.
void holdListAroundPasses(ProxySession& session, ClientListModel& model);

}  // namespace pallidor
