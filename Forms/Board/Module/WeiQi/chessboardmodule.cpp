#include "Forms/Board/Module/WeiQi/chessboardmodule.h"

ChessBoardModule::ChessBoardModule(QWidget *parent)
    : QWidget(parent)
{ }

void ChessBoardModule::setInfo(const QString &url)
{
    m_url = url;
}
