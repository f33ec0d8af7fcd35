#include "Forms/Board/PPT/pptmodule.h"

PPTModule::PPTModule(QWidget *parent, bool cloud)
    : QWidget(parent)
    , m_cloud(cloud)
{ }

void PPTModule::onGotoSlide(int index)
{
    Q_UNUSED(index)
}
