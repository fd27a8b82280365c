create table uts_errs (
  err_code smallint not null,
  err_lang char(3) not null,
  err_pidx smallint,
  err_text text,
  primary key (err_code, err_lang)
);

create table uts_mlog (
  log_svip varchar(20) not null,
  log_time varchar(20) not null,
  log_midx integer,
  log_sidx integer,
  log_user varchar(20),
  log_text text,
  primary key (log_svip, log_time)
);

create index ix_mlog_log_svip on uts_mlog(log_svip);
create index ix_mlog_log_time on uts_mlog(log_time);
create index ix_mlog_log_midx on uts_mlog(log_midx);
create index ix_mlog_log_sidx on uts_mlog(log_sidx);
create index ix_mlog_log_user on uts_mlog(log_user);
create index ix_mlog_log_text on uts_mlog(log_text);

create table uts_lngs (
  lng_code char(3) not null,
  lng_proj char(3) not null default 'vsc',
  lng_form varchar(50) not null,
  lng_name varchar(50) not null,
  lng_scmp varchar(50) not null,
  lng_type varchar(50),
  lng_text varchar(50),
  lng_hint varchar(99),
  lng_alin varchar(10),
  lng_size smallint,
  lng_itop smallint,
  lng_left smallint,
  lng_heit smallint,
  lng_with smallint,
  lng_pwith smallint,
  primary key (lng_code, lng_proj, lng_form, lng_name, lng_scmp)
);
