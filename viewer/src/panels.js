// The page's panels. Every name and message comes from the rig, which may come from anywhere, so
// they are set as text, never as markup.

function element(tag, text, className) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = text;
  if (className) e.className = className;
  return e;
}

function fixed(x) {
  return Number.isFinite(x) ? x.toFixed(3) : String(x);
}

export function hex([r, g, b]) {
  const byte = (v) =>
    Math.round(Math.min(Math.max(v, 0), 1) * 255)
      .toString(16)
      .padStart(2, '0');
  return `#${byte(r)}${byte(g)}${byte(b)}`;
}

function swatch(color) {
  const s = element('span', undefined, 'swatch');
  s.style.background = hex(color);
  return s;
}

// "t = 1.234 s · frame 37 · time 38 of 300"
export function clockText(frames, f) {
  const t = frames.times[f];
  const frameNumber = t * frames.rig.comp.frameRate;
  // As preview's label decides it: a frame's time lands on it only to a rounding, which grows
  // with the frame number, but never beyond what the hundredths would show.
  const off = Math.abs(frameNumber - Math.round(frameNumber));
  const whole = off <= Math.min(1e-6 * Math.max(1, Math.abs(frameNumber)), 0.005);
  const shown = whole ? String(Math.round(frameNumber)) : frameNumber.toFixed(2);
  return `t = ${t.toFixed(3)} s · frame ${shown} · ${f + 1} of ${frames.times.length}`;
}

// The distinct colours of the segments, in the order they first appear, with the segments of
// each: the theme as the rig shows it.
export function fillLegend(target, rig) {
  const groups = new Map();
  rig.segments.forEach((segment, s) => {
    const key = hex(segment.color);
    if (!groups.has(key)) groups.set(key, { color: segment.color, segments: [] });
    groups.get(key).segments.push(s + 1);
  });
  const shown = [...groups.values()].slice(0, 24);
  for (const { color, segments } of shown) {
    const item = element('span');
    item.title = `${hex(color)}: segment${segments.length > 1 ? 's' : ''} ${segmentRanges(segments)}`;
    item.append(swatch(color), element('span', hex(color)));
    target.append(item);
  }
  if (groups.size > shown.length) {
    target.append(element('span', `and ${groups.size - shown.length} more`, 'muted'));
  }
  return groups.size;
}

// [1, 2, 3, 7] as "1–3, 7".
function segmentRanges(list) {
  const parts = [];
  for (let i = 0; i < list.length; ) {
    let j = i;
    while (j + 1 < list.length && list[j + 1] === list[j] + 1) ++j;
    parts.push(i === j ? `${list[i]}` : `${list[i]}–${list[j]}`);
    i = j + 1;
  }
  return parts.join(', ');
}

function failureItem(failure) {
  const li = element('li');
  li.append(
    element('span', `"${failure.comp}" layer ${failure.layer} "${failure.name}" ${failure.stream}: `),
    element('span', failure.message, 'error'),
  );
  return li;
}

export function fillFailing(target, failures, time) {
  target.replaceChildren();
  target.hidden = failures.length === 0;
  if (failures.length === 0) return;
  target.append(element('h2', `${failures.length} failing at ${time.toFixed(3)} s`));
  const list = element('ul');
  for (const failure of failures.slice(0, 500)) list.append(failureItem(failure));
  if (failures.length > 500) list.append(element('li', `and ${failures.length - 500} more`));
  target.append(list);
}

const CORNERS = ['upper left', 'upper right', 'lower left', 'lower right'];

// The selected segment: its name, index, world corners, shown fraction, colour, and the
// expressions failing on it at this time.
export function fillInfo(target, segment, corners, shown, failures) {
  target.replaceChildren();
  target.hidden = segment === null;
  if (segment === null) return;
  target.append(element('h2', `${segment.name} (segment ${segment.index + 1}, layer ${segment.layer})`));
  const table = element('table');
  corners.forEach((p, c) => {
    const row = element('tr');
    row.append(element('td', CORNERS[c]), element('td', `[${p.map(fixed).join(', ')}]`));
    table.append(row);
  });
  const shownRow = element('tr');
  shownRow.append(element('td', 'shown'), element('td', fixed(shown)));
  const colorRow = element('tr');
  const colorCell = element('td');
  colorCell.append(swatch(segment.color), element('span', hex(segment.color)));
  colorRow.append(element('td', 'colour'), colorCell);
  table.append(shownRow, colorRow);
  target.append(table);
  if (failures.length > 0) {
    target.append(element('h2', 'failing here'));
    const list = element('ul');
    for (const failure of failures) list.append(failureItem(failure));
    target.append(list);
  }
}

export function fillKeys(target, keyTimes, times) {
  const first = times[0];
  const span = times[times.length - 1] - first;
  for (const t of keyTimes) {
    if (t < first || t > first + span) continue;
    const mark = element('span');
    mark.style.left = span > 0 ? `${((t - first) / span) * 100}%` : '0';
    mark.title = `key at ${t.toFixed(3)} s`;
    target.append(mark);
  }
}
