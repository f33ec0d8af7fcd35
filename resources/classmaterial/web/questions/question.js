// One choice question: the page holds its question, options and right answer as JSON in
// <script type="application/json" id="question"> (the class server reads the same block to
// judge the answers); a click on an option marks it, "Submit" shows whether it was right.  The teacher's look at a
// student's answer ("showUserAns=true") shows the page without the submit button.  A page
// sent to the class (its address names "interactId") gives its answer to the class server
// it came from, once, as the member its address names ("userId", with the member's
// "answerKey"; the student's program adds both).
(function () {
  const params = new URLSearchParams(location.search);
  const q = JSON.parse(document.getElementById('question').textContent);
  document.title = q.title;
  document.getElementById('title').textContent = q.title;
  document.getElementById('text').textContent = q.text;
  const info = [];
  for (const key of ['questionId', 'interactId', 'userId'])
    if (params.get(key)) info.push(key + ' ' + params.get(key));
  document.getElementById('info').textContent = info.join(' \u00b7 ');
  const list = document.getElementById('options');
  let chosen = -1;
  q.options.forEach((text, index) => {
    const item = document.createElement('button');
    item.className = 'option';
    item.textContent = 'ABCD'[index] + '.  ' + text;
    item.onclick = () => {
      chosen = index;
      [...list.children].forEach((child, i) => child.classList.toggle('chosen', i === index));
    };
    list.appendChild(item);
  });
  const submit = document.getElementById('submit');
  const result = document.getElementById('result');
  if (params.get('showUserAns') === 'true')
    submit.style.display = 'none';
  let given = false;
  submit.onclick = () => {
    if (chosen < 0) { result.textContent = 'Choose an answer first.'; return; }
    const right = chosen === q.answer;
    result.textContent = right ? 'Right!' : 'Not quite: the answer is ' + 'ABCD'[q.answer] + '.';
    result.className = right ? 'right' : 'wrong';
    const interactId = params.get('interactId');
    if (!interactId || given) return;
    given = true;
    fetch('/h5/question/answer', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ interactId: interactId, choice: chosen, options: q.options.length,
                             userId: params.get('userId') || '',
                             answerKey: params.get('answerKey') || '' })
    }).catch(() => { given = false; });
  };
})();
