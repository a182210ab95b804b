/*
 * Connects the session's pass signals to the model, so each pass over the received lines starts by
 * holding the model's changes and ends by releasing them.
 */
#include "session/list_hold.h"

#include "platform/widgets/client_list_model.h"
#include "session/proxy_session.h"

namespace pallidor {

void holdListAroundPasses(ProxySession& session, ClientListModel& model) {
    QObject::connect(&session, &ProxySession::passStarted, &model, &ClientListModel::holdChanges);
    QObject::connect(&session, &ProxySession::passFinished, &model,
                     &ClientListModel::releaseChanges);
}

}  // namespace pallidor
